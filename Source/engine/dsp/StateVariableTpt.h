#pragma once

#include "engine/dsp/SnapToZero.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace tova
{
// One channel of the zero-delay-feedback (TPT) state-variable filter, low- or high-pass.
// The coefficients and the per-sample steps are the framework's state-variable TPT filter's,
// in the same order and precision, so the output matches it sample for sample; being inline,
// it costs the engine's per-sample loops no function call.
class StateVariableTpt
{
public:
    enum class Response
    {
        lowpass,
        highpass
    };

    void prepare(double newSampleRate)
    {
        sampleRate = newSampleRate;
        reset();
        update();
    }

    void setResponse(Response newResponse) noexcept { response = newResponse; }

    void setCutoffFrequency(float hz)
    {
        cutoff = hz;
        update();
    }

    void setResonance(float newResonance)
    {
        resonance = newResonance;
        update();
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

    // Clears states too small to matter before they turn denormal.
    void snapToZero() noexcept
    {
        tova::snapToZero(s1);
        tova::snapToZero(s2);
    }

    float processSample(float x) noexcept
    {
        const auto yHP = h * (x - s1 * (g + R2) - s2);
        const auto yBP = yHP * g + s1;
        s1 = yHP * g + yBP;
        const auto yLP = yBP * g + s2;
        s2 = yBP * g + yLP;
        return response == Response::highpass ? yHP : yLP;
    }

    // Filters n samples (in and out may be the same buffer). The loop runs on a copy, so the
    // state stays in registers instead of being read back after every store to the buffer.
    void process(const float* in, float* out, int n) noexcept
    {
        auto filter = *this;
        for (int i = 0; i < n; ++i)
            out[i] = filter.processSample(in[i]);
        *this = filter;
    }

    // Two filters over the two channels of a stereo pair, in place, in one loop: each
    // sample's steps wait on the previous sample's, and two independent chains side by side
    // keep the processor busy while each waits.
    static void process(StateVariableTpt& leftFilter, StateVariableTpt& rightFilter, float* left,
                        float* right, int n) noexcept
    {
        auto l = leftFilter;
        auto r = rightFilter;
        for (int i = 0; i < n; ++i)
        {
            left[i] = l.processSample(left[i]);
            right[i] = r.processSample(right[i]);
        }
        leftFilter = l;
        rightFilter = r;
    }

private:
    void update()
    {
        g = static_cast<float>(
            std::tan(juce::MathConstants<double>::pi * static_cast<double>(cutoff) / sampleRate));
        R2 = static_cast<float>(1.0 / static_cast<double>(resonance));
        h = static_cast<float>(1.0 / (1.0 + static_cast<double>(R2 * g) + static_cast<double>(g * g)));
    }

    Response response = Response::lowpass;
    double sampleRate = 44100.0;
    float cutoff = 1000.0f;
    float resonance = 0.70710677f; // Butterworth
    float g = 0.0f, R2 = 0.0f, h = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
} // namespace tova
