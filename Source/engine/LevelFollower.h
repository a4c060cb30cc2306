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
    // The follower learns once per this many samples.
    static constexpr int blockLength = 64;

    void prepare(double sampleRate);
    void reset();

    // Feeds samples (any number) and returns the gain the follow-gain ramp should move to.
    float process(const float* input, int numSamples);

private:
    void learn(double meanSquare);

    StateVariableTpt sidechain;
    double sampleRate = 48000.0;
    double fastMeanSquare = 0.0;
    double fastTime = 0.0;
    double slowMeanSquare = 0.0;
    double slowTime = 0.0;
    double blockSum = 0.0;
    int blockFill = 0;
    float gain = 1.0f;
};
} // namespace tova
