/*
 * Follows the output and chip-voice peaks with exponential decay and turns them into stepped light
 * positions. advance runs once per tick: it updates both followed levels, the crushed bit depth
 * from the settings, the idle flag and the three step values the getters return.
 */
#include "editor/Motion.h"

#include "engine/Voicing.h"

#include <algorithm>
#include <cmath>

namespace
{
double decibels(float level)
{
    // Floored at -100 dB, so a zero level gives -100 rather than minus infinity.
    return std::max(20.0 * std::log10(static_cast<double>(level)), -100.0);
}

float unitClamp(double value)
{
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}
} // namespace

int EditorMotion::crushedBitsFor(float crunch, int era)
{
    const double c = std::clamp(static_cast<double>(crunch), 0.0, 1.0);
    const auto m =
        static_cast<double>(tova::voicing::eras[static_cast<size_t>(tova::voicing::clampEra(era))][1]);
    // Linear in two halves: c = 0 gives 12, c = 0.5 gives m, c = 1 gives 4. With m = 8 and c =
    // 0.25 it gives 12 + 0.5 * (8 - 12) = 10.
    const double exact = c <= 0.5 ? 12.0 + 2.0 * c * (m - 12.0) : m + 2.0 * (c - 0.5) * (4.0 - m);
    // Capped at 12, so an era depth above 12 cannot push the low-CRUNCH half past 12.
    return std::min(static_cast<int>(std::round(exact)), 12);
}

float EditorMotion::glowPosition(float level)
{
    // Maps -42 dB to 0 and -6 dB to 1; anything outside is clamped.
    return level > 0.0f ? unitClamp((decibels(level) + 42.0) / 36.0) : 0.0f;
}

float EditorMotion::chipPosition(float level, int bits)
{
    // Maps -33 dB to 0 and -3 dB to 1.
    const float position = level > 0.0f ? unitClamp((decibels(level) + 33.0) / 30.0) : 0.0f;
    // One step per level the crushed sound has, so the light moves as coarsely as the sound.
    const float steps = static_cast<float>(bits < 3 ? 1 : bits - 1);
    // With 5 bits there are 4 steps, so a position of 0.6 becomes round(2.4) / 4 = 0.5.
    return std::round(position * steps) / steps;
}

bool EditorMotion::advance(double dt, float outputPeak, float chipPeak, const tova::ChipSettings& settings)
{
    // NaN or infinite peaks count as silence; negative peaks count by their size.
    const auto finite = [](float x) { return std::isfinite(x) ? std::abs(x) : 0.0f; };
    outputPeak = finite(outputPeak);
    chipPeak = finite(chipPeak);

    // Decay constants are 0.3 s for the glow and 0.1 s for the chip; after dt = 0.1 the glow keeps
    // exp(-1/3), about 72 %. A new peak above the decayed level replaces it.
    glowLevel = std::max(glowLevel * static_cast<float>(std::exp(-dt / 0.3)), outputPeak);
    chipLevel = std::max(chipLevel * static_cast<float>(std::exp(-dt / 0.1)), chipPeak);
    bits = crushedBitsFor(settings.crunch, settings.type);

    const bool wasIdle = idle;
    if (outputPeak > silence)
    {
        idleTime = 0.0;
        idle = false;
    }
    else
    {
        idleTime += dt;
        // Idle only after more than idleAfterSeconds without output above silence, and once both
        // followers have also fallen below silence.
        idle = idleTime > idleAfterSeconds && glowLevel < silence && chipLevel < silence;
    }

    const float glow = glowPosition(glowLevel);
    glowStepValue = static_cast<int>(std::round(static_cast<float>(glowSteps) * glow));
    logoStepValue = static_cast<int>(std::round(static_cast<float>(logoSteps) * glow));
    slotStepValue =
        static_cast<int>(std::round(static_cast<float>(slotSteps) * chipPosition(chipLevel, bits)));
    // True only on a transition, not on every idle tick.
    return idle != wasIdle;
}
