#pragma once

#include "ui/sparkkit/Basics.h"

namespace sparkkit
{
// Every length of one knob, derived from its diameter and size class. Small knobs get heavier
// strokes relative to their size so they stay legible.
struct KnobGeometry
{
    float diameter = 0.0f;
    float arcWidth = 0.0f;
    float glowWidth = 0.0f;
    float arcRadius = 0.0f;
    float bodyRadius = 0.0f;
    float pointerInner = 0.0f; // fraction of bodyRadius
    float pointerOuter = 0.0f; // fraction of bodyRadius
    float pointerWidth = 0.0f;
    float shadowSize = 0.0f;

    static KnobGeometry make(Finish finish, float diameter, KnobSize size);
};
} // namespace sparkkit
