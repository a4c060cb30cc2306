#include "engine/Decibels.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tova
{
namespace
{
constexpr int tableSteps = 1200; // 0 .. 120 dB in 0.1 dB steps
constexpr float ceilingDb = 120.0f;
constexpr float ceilingGain = 1000000.0f;

// Built once when the library loads, so the audio thread never waits for it.
const std::array<float, tableSteps + 1> gainTable = []
{
    std::array<float, tableSteps + 1> table{};
    for (int k = 0; k <= tableSteps; ++k)
        table[static_cast<std::size_t>(k)] = static_cast<float>(std::pow(10.0, k / 200.0));
    return table;
}();
} // namespace

float dbToGain(float dB)
{
    if (dB < 0.0f)
        return 1.0f / dbToGain(-dB);
    if (!(dB < ceilingDb)) // also catches NaN, which could not index the table
        return ceilingGain;
    const auto position = dB * 10.0f;
    const auto i = static_cast<int>(position);
    const auto low = gainTable[static_cast<std::size_t>(i)];
    const auto high = gainTable[static_cast<std::size_t>(i + 1)];
    return low + (high - low) * (position - static_cast<float>(i));
}

float fastLog2(float x)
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
