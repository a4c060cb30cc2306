#include "engine/pitch/SignalConditioner.h"

#include "engine/dsp/Decibels.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tova
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float gateAttackSeconds = 0.0005f;

// A one-pole coefficient for time constant T from the third-order series of exp(-2 / (sr T)).
float onePoleCoefficient(float sampleRate, float seconds)
{
    const auto c = -2.0f / (sampleRate * seconds);
    return (((c + 3.0f) * c + 6.0f) * c + 6.0f) / 6.0f;
}
} // namespace

float SignalConditioner::HighPass::operator()(float x)
{
    const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

SignalConditioner::SignalConditioner(const Config& config, float lowestHz, float highestHz, float sampleRate)
    : clipLevel(dbToGain(config.preClipDb))
    , segmentLength(static_cast<int>(0.6f / lowestHz * sampleRate))
    , onsetWindow(
          static_cast<std::size_t>(std::max(1, static_cast<int>(config.onsetWindowSeconds * sampleRate))))
    , gateOnRise(dbToGain(config.gateOnDb))
    , gateOnLevel(dbToGain(config.gateLevelDb))
    , gateOffLevel(dbToGain(config.gateOffDb))
    , attackCoefficient(onePoleCoefficient(sampleRate, gateAttackSeconds))
    , releaseCoefficient(onePoleCoefficient(sampleRate, config.gateReleaseSeconds))
    , thresholdDb(static_cast<double>(config.compressorThresholdDb))
    , oneMinusSlope(1.0f - config.compressorSlope)
    , makeupGain(config.makeupGain)
{
    // Second-order high-pass at the lowest pitch, Q 0.707.
    const auto w = 2.0 * pi * static_cast<double>(lowestHz) / static_cast<double>(sampleRate);
    const auto alpha = std::sin(w) / 1.414;
    const auto a0 = 1.0 + alpha;
    const auto cosW = std::cos(w);
    highPass.b0 = static_cast<float>((1.0 + cosW) / 2.0 / a0);
    highPass.b1 = static_cast<float>(-(1.0 + cosW) / a0);
    highPass.b2 = highPass.b0;
    highPass.a1 = static_cast<float>(-2.0 * cosW / a0);
    highPass.a2 = static_cast<float>((1.0 - alpha) / a0);

    // The smoother's resting corner sits midway between the lowest and highest pitch.
    const auto t = std::tan(pi * (static_cast<double>(lowestHz) + static_cast<double>(highestHz)) / 2.0 /
                            static_cast<double>(sampleRate));
    baseCoefficient = static_cast<float>(2.0 * t / (t + 1.0));

    history.assign(static_cast<std::size_t>(juce::nextPowerOfTwo(static_cast<int>(onsetWindow))), 0.0f);
}

float SignalConditioner::operator()(float x)
{
    const auto clipped = std::clamp(highPass(x), -clipLevel, clipLevel);
    const auto out = smooth(clipped);
    env = followPeak(out);
    const auto target = onsetGate();
    gateLevel = target + (gateLevel - target) * (target > gateLevel ? attackCoefficient : releaseCoefficient);
    return out * gateLevel * compressorGain();
}

// Two one-pole stages whose coefficient grows with the gap between them: fast changes pass
// quickly, small wiggles are smoothed strongly.
float SignalConditioner::smooth(float x)
{
    const auto out = low2;
    const auto g = std::min(1.0f, baseCoefficient + smootherSensitivity * std::abs(low1 - low2));
    low1 += g * (x - low1);
    low2 += g * (low1 - low2);
    return out;
}

float SignalConditioner::followPeak(float x)
{
    const auto magnitude = std::abs(x);
    for (auto& slot : peakSlots)
        slot = std::max(slot, magnitude);

    if (sampleCount == segmentLength)
    {
        sampleCount = 0;
        peakSlots[static_cast<std::size_t>(segmentCount % 3)] = 0.0f;
        ++segmentCount;
    }
    else
    {
        ++sampleCount;
    }
    return std::max({peakSlots[0], peakSlots[1], peakSlots[2]});
}

// Opens on a sudden rise of the envelope, or once it is loud however slowly it rose (singers
// swell into notes); closes when it falls silent. Returns 1 while open.
float SignalConditioner::onsetGate()
{
    if (open)
    {
        if (env < gateOffLevel)
            open = false;
        return open ? 1.0f : 0.0f;
    }

    const auto mask = history.size() - 1;
    writeIndex = (writeIndex + mask) & mask;
    history[writeIndex] = env;
    const auto earlier = history[(writeIndex + onsetWindow - 1) & mask];
    open = env - earlier > gateOnRise || env > gateOnLevel;
    return open ? 1.0f : 0.0f;
}

float SignalConditioner::compressorGain()
{
    if (env == gainEnvelope)
        return gainForEnvelope;
    gainEnvelope = env;
    const auto level = fastLog2(env) * 0.30103f * 20.0f;
    const auto gainDb = thresholdDb >= static_cast<double>(level)
                            ? 0.0f
                            : oneMinusSlope * static_cast<float>(thresholdDb - static_cast<double>(level));
    gainForEnvelope = dbToGain(gainDb) * makeupGain;
    return gainForEnvelope;
}
} // namespace tova
