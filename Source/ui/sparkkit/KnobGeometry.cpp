/*
 * Derives every stroke and radius of a knob from its diameter, scaled against a 160 px reference
 * and multiplied by a per-size weight. Lower bounds keep strokes visible on tiny knobs.
 */
#include "ui/sparkkit/KnobGeometry.h"

#include <algorithm>

namespace sparkkit
{
namespace
{
float weightOf(KnobSize size)
{
    switch (size)
    {
        case KnobSize::Medium:
            return 1.18f;
        case KnobSize::Small:
            return 1.55f;
        case KnobSize::Large:
            break;
    }
    return 1.0f;
}
} // namespace

KnobGeometry KnobGeometry::make(Finish, float diameter, KnobSize size)
{
    // Example, Medium with diameter 80: s is 0.5 and k is 1.18, so arcWidth is 2.36, glowWidth
    // 4.72, arcRadius 40 − 1.18 − 1.5 = 37.32, and bodyRadius 37.32 − 1.18 − 4.72 = 31.42.
    const float s = diameter / 160.0f;
    const float k = weightOf(size);
    const bool small = size == KnobSize::Small;

    KnobGeometry g;
    g.diameter = diameter;
    g.arcWidth = std::max(4.0f * s * k, 2.0f);
    // Small knobs draw no glow, and their arc sits half a pixel inside the edge instead of 3 px at
    // scale.
    g.glowWidth = small ? 0.0f : 2.0f * g.arcWidth;
    g.arcRadius = diameter / 2 - g.arcWidth / 2 - (small ? 0.5f : 3.0f * s);
    g.bodyRadius = g.arcRadius - g.arcWidth / 2 - std::max(8.0f * s * k, 2.0f);
    g.pointerInner = 0.72f;
    g.pointerOuter = 0.91f;
    g.pointerWidth = std::max(3.0f * s * k, 1.5f);
    g.shadowSize = std::max(16.0f * s, 3.0f);
    return g;
}
} // namespace sparkkit
