/*
 * Maps the CRUNCH control and the console era to the crusher's bit depth and rate, to the crusher
 * unit's parameter values, and to an output trim and filter cutoffs, using the header's tables.
 * Each function clamps the era to 0..2 and CRUNCH to 0..1 before use.
 */
#include "engine/Voicing.h"

#include <algorithm>
#include <cmath>

namespace tova::voicing
{
int clampEra(int type)
{
    return std::clamp(type, 0, 2);
}

Depth depthFor(float crunch, int type)
{
    const auto& row = eras[static_cast<size_t>(clampEra(type))];
    const auto c = std::clamp(crunch, 0.0f, 1.0f);

    const bool lowerHalf = c <= 0.5f;
    // For CRUNCH 0.75 in the home 8-bit era: upper half, t = 0.5, bits = 5 + (4 − 5) × 0.5 = 4.5,
    // and the rate is the geometric mean of 11025 and 8000, about 9391 Hz.
    const auto t = lowerHalf ? 2.0f * c : 2.0f * c - 1.0f;
    const auto from = lowerHalf ? 0u : 1u;

    const auto bits = row[from] + (row[from + 1] - row[from]) * t;
    // In double precision, so that the ends of each half land exactly on the table's rates.
    const auto logFrom = std::log(static_cast<double>(row[3 + from]));
    const auto logTo = std::log(static_cast<double>(row[3 + from + 1]));
    const auto rate = std::exp(logFrom + (logTo - logFrom) * static_cast<double>(t));
    return {bits, static_cast<float>(rate)};
}

float rateParameter(float rate)
{
    const auto bounded = std::clamp(rate, 100.0f, 44100.0f);
    // Cube root of the rate as a fraction of 44100: 11025 Hz gives cbrt(0.25), about 0.63.
    return std::clamp(std::cbrt(bounded / 44100.0f), 0.0f, 1.0f);
}

float depthParameter(float bits)
{
    // Bits are rounded first, then 2..17 bits map onto 0..1. Under the default rounding, 4.5
    // becomes 4, which gives 2/15 ≈ 0.133.
    return std::clamp((std::nearbyint(bits) - 2.0f) / 15.0f, 0.0f, 1.0f);
}

float levelTrimDecibels(float crunch, int type)
{
    const auto& row = levelTrimDb[static_cast<size_t>(clampEra(type))];
    const auto x = std::clamp(crunch, 0.0f, 1.0f) * 4.0f;
    // The clamp to 3 makes CRUNCH 1 use the last segment with a fraction of 1, landing exactly on
    // the final entry.
    const auto i = std::clamp(static_cast<int>(std::floor(x)), 0, 3);
    const auto index = static_cast<size_t>(i);
    return row[index] + (row[index + 1] - row[index]) * (x - static_cast<float>(i));
}

float antiAliasCutoff(float rate, double sampleRate)
{
    return std::min({0.59f * rate, static_cast<float>(0.45 * sampleRate), 20000.0f});
}

float echoToneCutoff(float antiAliasHz, int type)
{
    constexpr float darkEchoCutoffHz = 3500.0f;
    const bool darkEcho = clampEra(type) == era16Bit;
    return darkEcho && antiAliasHz > darkEchoCutoffHz ? darkEchoCutoffHz : antiAliasHz;
}

float levelTrimGain(float crunch, int type)
{
    return std::pow(10.0f, levelTrimDecibels(crunch, type) / 20.0f);
}
} // namespace tova::voicing
