#include "UnvoicedSounds.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace trillix::singer
{
namespace
{
constexpr auto pi = juce::MathConstants<double>::pi;
} // namespace

double consonantSeconds(Consonant consonant)
{
    switch (consonant)
    {
        case Consonant::s:
            return 0.11;
        case Consonant::t:
            return 0.025;
        case Consonant::k:
            return 0.03;
        case Consonant::none:
            return 0.0;
    }
    return 0.0;
}

std::vector<double> consonant(Consonant consonant, int n, NoiseSource& noise, double strength)
{
    std::vector<double> out;
    out.reserve(static_cast<size_t>(std::max(0, n)));
    double previous = 0.0, beforePrevious = 0.0, smooth = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const auto white = noise.next();
        const auto position = static_cast<double>(i) / n;
        const auto hiss = white - 2.0 * previous + beforePrevious;
        const auto bright = white - previous;
        smooth += 0.3 * (white - smooth);
        beforePrevious = previous;
        previous = white;

        if (consonant == Consonant::s)
            out.push_back(0.08 * strength * hiss * std::sin(pi * position));
        else if (consonant == Consonant::t)
            out.push_back(0.35 * strength * bright * std::exp(-6.0 * position));
        else if (consonant == Consonant::k)
            out.push_back(0.6 * strength * smooth * std::exp(-5.0 * position));
        else
            out.push_back(0.0);
    }
    return out;
}

std::vector<double> breath(int n, double sampleRate, NoiseSource& noise)
{
    // Two second-order low-passes (Q 1/sqrt(2)) in a row: 24 dB per octave above 1.5 kHz.
    const auto coefficients = juce::dsp::IIR::Coefficients<double>::makeLowPass(sampleRate, 1500.0);
    juce::dsp::IIR::Filter<double> first(coefficients), second(coefficients);
    std::vector<double> out;
    out.reserve(static_cast<size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i)
    {
        const auto position = static_cast<double>(i) / n;
        out.push_back(0.3 * second.processSample(first.processSample(noise.next())) *
                      std::sin(pi * position));
    }
    return out;
}
} // namespace trillix::singer
