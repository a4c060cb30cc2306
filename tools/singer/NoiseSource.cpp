/*
 * Seeds the xorshift32 state, swapping a zero seed for the default, and maps each new state to a
 * double.
 */
#include "NoiseSource.h"

namespace trillix::singer
{
NoiseSource::NoiseSource(std::uint32_t seed)
    : state(seed != 0 ? seed : defaultSeed)
{
}

double NoiseSource::next()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
}
} // namespace trillix::singer
