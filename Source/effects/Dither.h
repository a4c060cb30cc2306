#pragma once

#include "effects/Random.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The per-sample housekeeping every unit shares: keeping denormals out of the filters and
// dithering the result to 32 bits. Each unit owns two dither words (left and right) that
// advance once per frame whatever the sample width.
namespace fennick::units::detail
{
// A fresh dither word from the current random source; zero would never move, so it is redrawn.
inline std::uint32_t drawDitherWord()
{
    std::uint32_t word = 0;
    do
        word = static_cast<std::uint32_t>(detail::rand()) * 4294967295u;
    while (word < 16386u);
    return word;
}

// Replaces a sample so small that it would turn the unit's filters denormal by a tiny positive
// value taken from the dither word (at most about 5e-8).
inline double replaceNearZero(double sample, std::uint32_t word)
{
    return std::abs(sample) < 1.18e-23 ? static_cast<double>(word) * 1.18e-17 : sample;
}

// 32-bit xorshift.
inline void advance(std::uint32_t& word)
{
    word ^= word << 13;
    word ^= word >> 17;
    word ^= word << 5;
}

// The base-2 exponent of a float in the frexp sense (x = m * 2^e with 0.5 <= |m| < 1, 0 for 0),
// read from the bits; only zeros and denormals need the library call.
inline int floatExponent(float x)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const auto biased = static_cast<int>((bits >> 23) & 0xFFu);
    if (biased != 0)
        return biased - 126;
    int exponent = 0;
    std::frexp(x, &exponent);
    return exponent;
}

// 2^exponent for exponents a double holds as a normal number.
inline double powerOfTwo(int exponent)
{
    const auto bits = static_cast<std::uint64_t>(exponent + 1023) << 52;
    double result = 0.0;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

// Adds noise about the size of the 32-bit float's last bit, scaled to the sample's exponent.
inline float ditherTo32(double value, std::uint32_t& word)
{
    const auto exponent = floatExponent(static_cast<float>(value));
    advance(word);
    return static_cast<float>(value + (static_cast<double>(word) - 2147483647.0) * 5.5e-36 *
                                          powerOfTwo(exponent + 62));
}

// Writes one finished sample: dithered for 32-bit output; 64-bit output needs no dither, but the
// word still advances so both widths walk the same random sequence.
template <typename Sample>
Sample finishSample(double value, std::uint32_t& word)
{
    if constexpr (std::is_same_v<Sample, float>)
    {
        return ditherTo32(value, word);
    }
    else
    {
        advance(word);
        return value;
    }
}
} // namespace fennick::units::detail
