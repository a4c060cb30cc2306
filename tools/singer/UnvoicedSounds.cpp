#include "UnvoicedSounds.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace trillix::singer
{
namespace
{
constexpr auto pi = juce::MathConstants<double>::pi;

// A second-order low-pass with a Q of 1/sqrt(2), from the well-known cookbook formulas:
// enough to colour noise.
class LowPass
{
public:
    LowPass(double hz, double sampleRate)
    {
        const auto w = 2.0 * pi * hz / sampleRate;
        const auto alpha = std::sin(w) / (2.0 * 0.7071067811865476);
        const auto c = std::cos(w);
        const auto a0 = 1.0 + alpha;
        b0 = (1.0 - c) / 2.0 / a0;
        b1 = (1.0 - c) / a0;
        b2 = b0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double operator()(double x)
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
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
    LowPass first(1500.0, sampleRate), second(1500.0, sampleRate);
    std::vector<double> out;
    out.reserve(static_cast<size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i)
    {
        const auto position = static_cast<double>(i) / n;
        out.push_back(0.3 * second(first(noise.next())) * std::sin(pi * position));
    }
    return out;
}
} // namespace trillix::singer
