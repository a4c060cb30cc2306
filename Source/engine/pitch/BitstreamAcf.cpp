#include "engine/pitch/BitstreamAcf.h"

#include <algorithm>

// The mismatch count is the pitch detector's inner loop. Baseline x86-64 has no population
// count instruction, so the hot functions are built twice and the loader picks the POPCNT
// version on every processor that has it (resolved when the plug-in loads, not per call).
// Not with clang: clang 14 gives the dispatcher of a cloned function another name than the one
// other files call, so they would not link.
#if defined(__x86_64__) && defined(__linux__) && !defined(__clang__)
#define TRILLIX_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define TRILLIX_POPCOUNT_CLONES
#endif

namespace tova
{
namespace
{
int ones(std::uint64_t word)
{
    return __builtin_popcountll(word);
}

// Half the window less one word, so every shift up to half the window stays inside it.
std::size_t wordsToCompare(std::size_t bits)
{
    const auto halfWords = bits / 64 / 2;
    return halfWords > 1 ? halfWords - 1 : 1;
}

// The compared span ends with the window's last whole word.
std::size_t firstComparedWord(std::size_t bits)
{
    const auto wholeWords = std::max<std::size_t>(bits / 64, 2);
    return wholeWords - wordsToCompare(bits);
}
} // namespace

BitstreamAcf::BitstreamAcf(std::size_t bits)
    : numBits(bits)
    , comparedWords(wordsToCompare(bits))
    , comparedFirstWord(firstComparedWord(bits))
    , words((bits + 63) / 64 + 1, 0)
{
}

void BitstreamAcf::clear()
{
    std::fill(words.begin(), words.end(), 0);
}

bool BitstreamAcf::bit(std::size_t index) const
{
    return ((words[index / 64] >> (index % 64)) & 1u) != 0;
}

void BitstreamAcf::setRun(std::size_t from, std::size_t to)
{
    to = std::min(to, numBits);
    if (from >= to)
        return;

    const auto firstWord = from / 64;
    const auto lastWord = (to - 1) / 64;
    const auto headMask = ~std::uint64_t{0} << (from % 64);
    const auto tailMask = ~std::uint64_t{0} >> (63 - (to - 1) % 64);
    if (firstWord == lastWord)
    {
        words[firstWord] |= headMask & tailMask;
        return;
    }
    words[firstWord] |= headMask;
    std::fill(words.begin() + static_cast<std::ptrdiff_t>(firstWord + 1),
              words.begin() + static_cast<std::ptrdiff_t>(lastWord), ~std::uint64_t{0});
    words[lastWord] |= tailMask;
}

// The 64 bits starting at firstBit; the second shift is split in two so a zero offset needs
// no branch.
std::uint64_t BitstreamAcf::shiftedWord(std::size_t firstBit) const
{
    const auto index = firstBit / 64;
    const auto offset = firstBit % 64;
    return (words[index] >> offset) | ((words[index + 1] << 1) << (63 - offset));
}

TRILLIX_POPCOUNT_CLONES std::size_t BitstreamAcf::onesAt(std::size_t shift) const
{
    int total = 0;
    const auto from = comparedFirstWord * 64 - shift;
    for (std::size_t k = 0; k < comparedWords; ++k)
        total += ones(shiftedWord(from + k * 64));
    return static_cast<std::size_t>(total);
}

TRILLIX_POPCOUNT_CLONES std::size_t BitstreamAcf::mismatches(std::size_t shift) const
{
    int total = 0;
    const auto* span = words.data() + comparedFirstWord;
    const auto from = comparedFirstWord * 64 - shift;
    std::size_t k = 0;
    for (; k + 4 <= comparedWords; k += 4)
    {
        const auto at = from + k * 64;
        total += ones(span[k] ^ shiftedWord(at)) + ones(span[k + 1] ^ shiftedWord(at + 64)) +
                 ones(span[k + 2] ^ shiftedWord(at + 128)) + ones(span[k + 3] ^ shiftedWord(at + 192));
    }
    for (; k < comparedWords; ++k)
        total += ones(span[k] ^ shiftedWord(from + k * 64));
    return static_cast<std::size_t>(total);
}
} // namespace tova
