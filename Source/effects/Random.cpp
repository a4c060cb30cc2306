#include "effects/Random.h"

#include <memory>

namespace fennick::units::detail
{
namespace
{
// Read on the audio thread inside every unit call. The plug-in is loaded with dlopen, where a
// plain thread_local would use the global-dynamic model and glibc may allocate on a thread's
// first access; initial-exec keeps the access a plain load. It also makes the loader put the
// module's whole TLS block in the static surplus, so that block must stay a few bytes.
__attribute__((tls_model("initial-exec"))) thread_local Random* current = nullptr;

constexpr std::uint32_t upperMask = 0x80000000u;
constexpr std::uint32_t lowerMask = 0x7FFFFFFFu;
constexpr std::uint32_t twistMatrix = 0x9908B0DFu;
constexpr int shiftDistance = 397;

std::uint32_t foldSeed(std::uint64_t seed)
{
    return static_cast<std::uint32_t>(seed ^ (seed >> 32));
}
} // namespace

Random::Random(std::uint64_t seed)
{
    reseed(seed);
}

void Random::reseed(std::uint64_t seed)
{
    // The standard initialisation; the 64-bit seed folds both halves into the 32-bit word.
    state[0] = foldSeed(seed);
    for (std::uint32_t i = 1; i < stateSize; ++i)
    {
        const auto previous = state[i - 1];
        state[i] = 1812433253u * (previous ^ (previous >> 30)) + i;
    }
    index = 0;
}

int Random::next()
{
    // One word at a time: twist the word at the index, then temper it. The sequence equals the
    // standard block-wise generator's.
    const auto here = static_cast<std::size_t>(index);
    const auto following = static_cast<std::size_t>((index + 1) % stateSize);
    const auto far = static_cast<std::size_t>((index + shiftDistance) % stateSize);

    const auto mixed = (state[here] & upperMask) | (state[following] & lowerMask);
    state[here] = state[far] ^ (mixed >> 1) ^ ((mixed & 1u) != 0 ? twistMatrix : 0u);

    auto y = state[here];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;

    index = static_cast<int>(following);
    return static_cast<int>(y & 0x7FFFu);
}

RandomScope::RandomScope(Random& random)
    : saved(current)
{
    current = &random;
}

RandomScope::~RandomScope()
{
    current = saved;
}

int rand()
{
    if (current != nullptr)
        return current->next();

    // Once any access in a module is initial-exec, the loader must place the module's whole TLS
    // block in the small static surplus, so the 2.5 KB generator cannot live there: each thread
    // builds its own on the heap on first use. Units only get here outside any scope, which the
    // engine never is.
    static thread_local std::unique_ptr<Random> outside;
    if (outside == nullptr)
        outside = std::make_unique<Random>(0);
    return outside->next();
}
} // namespace fennick::units::detail
