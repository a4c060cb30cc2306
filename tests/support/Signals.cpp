#include "support/Signals.h"

#include <cmath>
#include <random>

namespace trillix::test
{
std::vector<float> sine(double frequency, double sampleRate, int numSamples, float amplitude)
{
    std::vector<float> out(static_cast<size_t>(numSamples));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * frequency *
                                                         static_cast<double>(i) / sampleRate));
    return out;
}

std::vector<float> toneBurst(double frequency, double sampleRate, int silenceBefore, int length,
                             int silenceAfter, float amplitude)
{
    std::vector<float> out(static_cast<size_t>(silenceBefore), 0.0f);
    const auto tone = sine(frequency, sampleRate, length, amplitude);
    out.insert(out.end(), tone.begin(), tone.end());
    out.resize(out.size() + static_cast<size_t>(silenceAfter), 0.0f);
    return out;
}

std::vector<float> impulse(int numSamples, int position, float amplitude)
{
    std::vector<float> out(static_cast<size_t>(numSamples), 0.0f);
    out[static_cast<size_t>(position)] = amplitude;
    return out;
}

std::vector<float> whiteNoise(int numSamples, float amplitude, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> out(static_cast<size_t>(numSamples));
    for (auto& sample : out)
        sample = distribution(generator);
    return out;
}

juce::AudioBuffer<float> toBuffer(const std::vector<float>& mono, int numChannels)
{
    juce::AudioBuffer<float> buffer(numChannels, static_cast<int>(mono.size()));
    for (int channel = 0; channel < numChannels; ++channel)
        buffer.copyFrom(channel, 0, mono.data(), static_cast<int>(mono.size()));
    return buffer;
}

float peak(const float* samples, int n)
{
    float largest = 0.0f;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(samples[i]));
    return largest;
}

double rms(const float* samples, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
    return n > 0 ? std::sqrt(sum / n) : 0.0;
}
} // namespace trillix::test
