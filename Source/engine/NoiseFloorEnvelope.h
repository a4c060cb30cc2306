#pragma once

#include "engine/dsp/Ballistics.h"

#include <algorithm>

namespace tova
{
// How loud the noise floor is: the signal's RMS over a long window, so the floor swells in
// slowly under a note, but never above its RMS over a short one, so the floor falls with the
// signal. A floor that only followed the long window hummed on for a few hundred
// milliseconds under the consonant after a vowel, where it sounded like a pitch of its own.
class NoiseFloorEnvelope
{
public:
    static constexpr float swellMs = 376.991119f;
    static constexpr float fallMs = 31.4159279f; // as fast as the chip voice's envelope rises

    void prepare(double sampleRate)
    {
        for (auto* follower : {&swell, &fall})
            follower->setLevel(Ballistics::Level::rms);
        swell.setAttackTime(swellMs);
        swell.setReleaseTime(swellMs);
        fall.setAttackTime(fallMs);
        fall.setReleaseTime(fallMs);
        swell.prepare(sampleRate);
        fall.prepare(sampleRate);
    }

    void reset() noexcept
    {
        swell.reset();
        fall.reset();
    }

    void snapToZero() noexcept
    {
        swell.snapToZero();
        fall.snapToZero();
    }

    float processSample(float x) noexcept
    {
        return std::min(swell.processSample(0, x), fall.processSample(0, x));
    }

private:
    Ballistics swell;
    Ballistics fall;
};
} // namespace tova
