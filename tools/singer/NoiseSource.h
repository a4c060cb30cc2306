#pragma once

#include <cstdint>

namespace trillix::singer
{
// The one noise source of the sung phrase, the tests and the benchmarks: xorshift32, so the
// numbers are the same with every compiler and standard library (the standard distributions
// are not).
class NoiseSource
{
public:
    static constexpr std::uint32_t defaultSeed = 0x2545f491u;

    // A seed of 0 would stay 0 for ever; it gives the default sequence instead.
    explicit NoiseSource(std::uint32_t seed = defaultSeed);

    // Uniform in -1 (included) to 1 (excluded).
    double next();

private:
    std::uint32_t state;
};
} // namespace trillix::singer
