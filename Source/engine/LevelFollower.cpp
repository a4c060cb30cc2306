#include "engine/LevelFollower.h"

#include <algorithm>
#include <cmath>

namespace tova
{
void LevelFollower::prepare(double rate)
{
    sampleRate = rate;
    sidechain.setResponse(StateVariableTpt::Response::highpass);
    sidechain.setResonance(0.70710677f);
    sidechain.setCutoffFrequency(100.0f);
    sidechain.prepare(rate);
    reset();
}

void LevelFollower::reset()
{
    sidechain.reset();
    fastMeanSquare = fastTime = slowMeanSquare = slowTime = 0.0;
    blockSum = 0.0;
    blockFill = 0;
    gain = 1.0f;
}

// The follower learns from every blockLength samples counted from reset, whatever pieces the
// calls bring them in, so the gain moves at the same samples at any host block size.
float LevelFollower::process(const float* input, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto filtered = static_cast<double>(sidechain.processSample(input[i]));
        blockSum += filtered * filtered;
        if (++blockFill == blockLength)
        {
            learn(blockSum / blockLength);
            blockSum = 0.0;
            blockFill = 0;
            sidechain.snapToZero();
        }
    }
    return gain;
}

void LevelFollower::learn(double meanSquare)
{
    constexpr auto n = static_cast<double>(blockLength);

    // Quiet passages (more than 20 dB under the long-term level) teach the follower nothing.
    const bool isSignal = meanSquare > 1e-6 && (slowTime == 0.0 || meanSquare > 0.01 * slowMeanSquare);
    if (isSignal)
    {
        fastTime = std::min(0.4 * sampleRate, fastTime + n);
        fastMeanSquare += (n / fastTime) * (meanSquare - fastMeanSquare);

        const bool fastIsSettled = fastTime >= 0.1 * sampleRate && fastMeanSquare > 1e-6;
        if (fastIsSettled && (slowTime == 0.0 || fastMeanSquare > 0.1 * slowMeanSquare))
        {
            slowTime = std::min(3.0 * sampleRate, slowTime + n);
            slowMeanSquare += (n / slowTime) * (fastMeanSquare - slowMeanSquare);
        }
    }

    if (slowTime <= 0.0)
        return;

    const auto levelDb = 10.0 * std::log10(std::max(slowMeanSquare, 1e-12));
    const auto gainDb = std::clamp(targetDb - levelDb, -maxGainDb, maxGainDb);
    gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
}
} // namespace tova
