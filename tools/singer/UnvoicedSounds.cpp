/*
 * Makes the noise-based sounds from draws of a shared NoiseSource: consonants shaped by colour and
 * envelope, plain hiss, and low-passed breath. Each call starts with fresh filter and colour
 * state, so only the NoiseSource carries over from one sound to the next.
 */
#include "UnvoicedSounds.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace trillix::singer
{
namespace
{
constexpr auto pi = juce::MathConstants<double>::pi;

// White noise in three colours from one draw a sample: differenced twice (hiss), differenced
// once (bright) and smoothed (dark).
class NoiseColours
{
public:
    // The differences treat the samples before the first push as 0, so the first hiss value equals
    // the first draw.
    void push(double white)
    {
        hissValue = white - 2.0 * previous + beforePrevious;
        brightValue = white - previous;
        // A one-pole smoother: each draw moves dark 30 % of the way towards it.
        dark += 0.3 * (white - dark);
        beforePrevious = previous;
        previous = white;
    }

    double hiss() const { return hissValue; }
    double bright() const { return brightValue; }
    double darkNoise() const { return dark; }

private:
    double previous = 0.0, beforePrevious = 0.0, dark = 0.0;
    double hissValue = 0.0, brightValue = 0.0;
};

std::vector<double> reserved(int n)
{
    std::vector<double> out;
    out.reserve(static_cast<size_t>(std::max(0, n)));
    return out;
}
} // namespace

// A consonant of none lasts 0 s, so syllable writes no consonant span for it.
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

// Each sample takes one draw even for none, which yields zeros but still advances the noise.
std::vector<double> consonant(Consonant consonant, int n, NoiseSource& noise, double strength)
{
    auto out = reserved(n);
    NoiseColours colours;
    for (int i = 0; i < n; ++i)
    {
        colours.push(noise.next());
        const auto position = static_cast<double>(i) / n;
        // S swells and fades on a half-sine; T and K start at full strength and decay, T to e^-6
        // of it by the end and K to e^-5.
        if (consonant == Consonant::s)
            out.push_back(0.08 * strength * colours.hiss() * std::sin(pi * position));
        else if (consonant == Consonant::t)
            out.push_back(0.35 * strength * colours.bright() * std::exp(-6.0 * position));
        else if (consonant == Consonant::k)
            out.push_back(0.6 * strength * colours.darkNoise() * std::exp(-5.0 * position));
        else
            out.push_back(0.0);
    }
    return out;
}

std::vector<double> hiss(int n, NoiseSource& noise)
{
    auto out = reserved(n);
    NoiseColours colours;
    for (int i = 0; i < n; ++i)
    {
        colours.push(noise.next());
        out.push_back(colours.hiss());
    }
    return out;
}

std::vector<double> breath(int n, double sampleRate, NoiseSource& noise)
{
    // Two second-order low-passes (Q 1/sqrt(2)) in a row: 24 dB per octave above 1.5 kHz.
    const auto coefficients = juce::dsp::IIR::Coefficients<double>::makeLowPass(sampleRate, 1500.0);
    juce::dsp::IIR::Filter<double> first(coefficients), second(coefficients);
    // The breath is scaled to 0.3 of the filtered noise; both filters are new on each call, so
    // every breath starts from rest.
    auto out = reserved(n);
    for (int i = 0; i < n; ++i)
        out.push_back(0.3 * second.processSample(first.processSample(noise.next())));
    return out;
}
} // namespace trillix::singer
