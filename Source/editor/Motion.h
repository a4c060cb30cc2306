#pragma once

#include "engine/ChipSettings.h"

// What the editor's lights show of the sound: peak followers for the output (the glow above the
// logo and the logo itself) and for the chip voice (the cartridge slot light, stepped like the
// crushed bit depth), and whether the sound has been silent long enough to refresh slowly.
class EditorMotion
{
public:
    static constexpr float silence = 0.000316f; // -70 dB
    static constexpr double idleAfterSeconds = 1.0;
    static constexpr int glowSteps = 12;
    static constexpr int logoSteps = 8;
    static constexpr int slotSteps = 12;

    // One refresh tick: dt seconds since the previous one, the largest output and chip-voice
    // peaks since then (the chip peak already 0 while bypassed), and the current settings.
    // Returns true when the idle state changed.
    bool advance(double dt, float outputPeak, float chipPeak, const tova::ChipSettings& settings);

    bool isIdle() const { return idle; }
    int glowStep() const { return glowStepValue; }
    int logoStep() const { return logoStepValue; }
    int slotStep() const { return slotStepValue; }

    // The bit depth CRUNCH and the era give: 12 at CRUNCH 0, the era's own depth at 50 %, 4 at 100 %.
    static int crushedBitsFor(float crunch, int era);
    // 0..1 positions of the two lights for a followed level.
    static float glowPosition(float level);
    static float chipPosition(float level, int bits);

private:
    float glowLevel = 0.0f;
    float chipLevel = 0.0f;
    int bits = 5;
    double idleTime = 0.0;
    bool idle = false;
    int glowStepValue = 0;
    int logoStepValue = 0;
    int slotStepValue = 0;
};
