#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tova
{
// A window of bits (one per sample: 1 inside a strong pulse) compared with shifted copies of
// itself. The count of mismatching bits at a shift is the autocorrelation's distance: 0 is a
// perfect match.
class BitstreamAcf
{
public:
    explicit BitstreamAcf(std::size_t numBits);

    void clear();
    // Sets bits from .. to - 1 (to is clamped to the window).
    void setRun(std::size_t from, std::size_t to);
    bool bit(std::size_t index) const;

    // Mismatches between the first words of the stream and the stream shifted by 'shift'
    // bits, over max(1, words / 2 - 1) words.
    std::size_t mismatches(std::size_t shift) const;

    // One bits in the compared span of the stream shifted by 'shift' bits.
    std::size_t onesAt(std::size_t shift) const;

    std::size_t size() const { return numBits; }
    // Bits covered by one comparison: 64 x the compared words.
    std::size_t comparedBits() const { return comparedWords * 64; }

private:
    std::uint64_t shiftedWord(std::size_t firstBit) const;

    std::size_t numBits;
    std::size_t comparedWords;
    std::vector<std::uint64_t> words; // one spare zero word at the end for the shifted reads
};
} // namespace tova
