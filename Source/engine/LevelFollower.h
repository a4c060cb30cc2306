#pragma once

#include "engine/dsp/StateVariableTpt.h"

namespace tova
{
// Learns the long-term loudness of the input and proposes the gain that brings it to the
// engine's working level, so the non-linear stages always see about the same level.
class LevelFollower
{
public:
    static constexpr double targetDb = -19.74;
    static constexpr double maxGainDb = 15.0;

    void prepare(double sampleRate);
    void reset();

    // Feeds one sub-block and returns the gain the follow-gain ramp should move to.
    float process(const float* input, int numSamples);

private:
    StateVariableTpt sidechain;
    double sampleRate = 48000.0;
    double fastMeanSquare = 0.0;
    double fastTime = 0.0;
    double slowMeanSquare = 0.0;
    double slowTime = 0.0;
};
} // namespace tova
