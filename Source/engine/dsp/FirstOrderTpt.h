#pragma once

#include "engine/dsp/SnapToZero.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

namespace tova
{
// The first-order zero-delay-feedback (TPT) high-pass for one or two channels, with the
// framework's first-order TPT filter's coefficient and per-sample steps, so it matches that
// filter sample for sample while staying inline in the engine's loops.
class FirstOrderTpt
{
public:
    void prepare(double newSampleRate)
    {
        sampleRate = newSampleRate;
        reset();
        update();
    }

    void setCutoffFrequency(float hz)
    {
        cutoff = hz;
        update();
    }

    void reset() noexcept { state.fill(0.0f); }

    void snapToZero() noexcept
    {
        for (auto& s : state)
            tova::snapToZero(s);
    }

    float highpass(int channel, float x) noexcept
    {
        auto& s = state[static_cast<std::size_t>(channel)];
        const auto v = G * (x - s);
        const auto y = v + s;
        s = y + v;
        return x - y;
    }

    // High-passes n samples of both channels in place, in one loop on a copy whose state stays
    // in registers: the two channels' chains run side by side.
    void highpass(float* left, float* right, int n) noexcept
    {
        auto filter = *this;
        for (int i = 0; i < n; ++i)
        {
            left[i] = filter.highpass(0, left[i]);
            right[i] = filter.highpass(1, right[i]);
        }
        *this = filter;
    }

private:
    void update()
    {
        const auto g = static_cast<float>(
            std::tan(juce::MathConstants<double>::pi * static_cast<double>(cutoff) / sampleRate));
        G = g / (1.0f + g);
    }

    double sampleRate = 44100.0;
    float cutoff = 1000.0f;
    float G = 0.0f;
    std::array<float, 2> state{};
};
} // namespace tova
