#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace tova
{
namespace decibels
{
constexpr int tableSteps = 1200; // 0 .. 120 dB in 0.1 dB steps
constexpr float ceilingDb = 120.0f;
constexpr float ceilingGain = 1000000.0f;

// 10^(k / 200) for k = 0 .. tableSteps, built once when the library loads, so the audio thread
// never waits for it.
extern const std::array<float, tableSteps + 1> gainTable;

inline float positiveDbToGain(float dB)
{
    if (!(dB < ceilingDb)) // also catches NaN, which could not index the table
        return ceilingGain;
    const auto position = dB * 10.0f;
    const auto i = static_cast<int>(position);
    const auto low = gainTable[static_cast<std::size_t>(i)];
    const auto high = gainTable[static_cast<std::size_t>(i + 1)];
    return low + (high - low) * (position - static_cast<float>(i));
}
} // namespace decibels

// Decibels to amplitude from a table in 0.1 dB steps with linear interpolation: cheap enough
// to run per sample. Negative values are the reciprocal of the positive ones; 120 dB and
// above give 1000000.
inline float dbToGain(float dB)
{
    return dB < 0.0f ? 1.0f / decibels::positiveDbToGain(-dB) : decibels::positiveDbToGain(dB);
}

// A base-2 logarithm accurate to about 1e-4 for positive normal numbers, built from the
// float's exponent bits and a rational fit of its mantissa.
inline float fastLog2(float x)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const auto mantissaBits = (bits & 0x007fffffu) | 0x3f000000u;
    float mantissa = 0.0f; // in 0.5 .. 1
    std::memcpy(&mantissa, &mantissaBits, sizeof mantissa);
    const auto exponent = static_cast<float>(bits) * 1.1920928955078125e-7f; // 2^-23
    return exponent - 124.22552f - 1.4980303f * mantissa - 1.72588f / (0.35208872f + mantissa);
}
} // namespace tova
