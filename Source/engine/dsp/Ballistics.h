#pragma once

#include "engine/dsp/SnapToZero.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

namespace tova
{
// A level follower for one or two channels with separate attack and release times, measuring
// either the peak or the RMS level. Its constants and per-sample steps are the framework's
// ballistics filter's, so it matches that filter sample for sample while staying inline in the
// engine's loops.
class Ballistics
{
public:
    enum class Level
    {
        peak,
        rms
    };

    void prepare(double sampleRate)
    {
        expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
        attackConstant = constantFor(attackMs);
        releaseConstant = constantFor(releaseMs);
        reset();
    }

    void setLevel(Level newLevel) noexcept { level = newLevel; }

    void setAttackTime(float ms)
    {
        attackMs = ms;
        attackConstant = constantFor(ms);
    }

    void setReleaseTime(float ms)
    {
        releaseMs = ms;
        releaseConstant = constantFor(ms);
    }

    void reset() noexcept { previous.fill(0.0f); }

    void snapToZero() noexcept
    {
        for (auto& y : previous)
            tova::snapToZero(y);
    }

    float processSample(int channel, float x) noexcept
    {
        auto& y = previous[static_cast<std::size_t>(channel)];
        const auto input = level == Level::rms ? x * x : std::abs(x);
        const auto constant = input > y ? attackConstant : releaseConstant;
        y = input + constant * (y - input);
        return level == Level::rms ? std::sqrt(y) : y;
    }

    // The level of n samples of one channel (in and out may be the same buffer). The loop runs
    // on a copy, so the state stays in a register instead of being read back after every store.
    void process(int channel, const float* in, float* out, int n) noexcept
    {
        auto follower = *this;
        for (int i = 0; i < n; ++i)
            out[i] = follower.processSample(channel, in[i]);
        *this = follower;
    }

private:
    // Times under a microsecond follow instantly.
    float constantFor(float ms) const
    {
        return ms < 1.0e-3f ? 0.0f : static_cast<float>(std::exp(expFactor / static_cast<double>(ms)));
    }

    Level level = Level::peak;
    double expFactor = -0.142;
    float attackMs = 1.0f;
    float releaseMs = 100.0f;
    float attackConstant = 0.0f;
    float releaseConstant = 0.0f;
    std::array<float, 2> previous{};
};
} // namespace tova
