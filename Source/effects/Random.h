#pragma once

#include <array>
#include <cstdint>

namespace fennick::units::detail
{
// A 32-bit Mersenne Twister (MT19937) that hands out 15-bit values, the range of the C library's
// rand(). Each unit instance owns one, seeded from its seed key, so units never share noise.
class Random
{
public:
    explicit Random(std::uint64_t seed);

    // Starts the sequence again from a seed, exactly as construction does.
    void reseed(std::uint64_t seed);

    // The next value, 0..32767.
    int next();

private:
    static constexpr int stateSize = 624;
    std::array<std::uint32_t, stateSize> state{};
    int index = 0;
};

// Makes a generator the calling thread's current source of rand() for the guard's lifetime.
// Guards nest: leaving one restores the source that was current before it.
class RandomScope
{
public:
    explicit RandomScope(Random& random);
    ~RandomScope();

    RandomScope(const RandomScope&) = delete;
    RandomScope& operator=(const RandomScope&) = delete;

private:
    Random* saved;
};

// What the units call wherever a plug-in would call the C library's rand(): 0..32767 from the
// thread's current source, or from a per-thread generator seeded with 0 when none is installed.
int rand();
} // namespace fennick::units::detail
