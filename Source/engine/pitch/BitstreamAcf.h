#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tova
{
// A window of bits (one per sample: 1 inside a strong pulse, the oldest first) compared with
// copies of itself shifted back in time. The count of mismatching bits at a shift is the
// autocorrelation's distance: 0 is a perfect match. The compared span is the newest part of the
// window, so that a period describes the latest pulses rather than ones half a window old.
class BitstreamAcf
{
public:
    explicit BitstreamAcf(std::size_t numBits);

    void clear();
    // Sets bits from .. to - 1 (to is clamped to the window).
    void setRun(std::size_t from, std::size_t to);
    bool bit(std::size_t index) const;

    // Mismatches between the compared span (the last max(1, words / 2 - 1) whole words) and
    // the bits 'shift' earlier. Shifts up to half the window stay inside it.
    std::size_t mismatches(std::size_t shift) const;

    // One bits in the compared span shifted 'shift' bits back.
    std::size_t onesAt(std::size_t shift) const;

    std::size_t size() const { return numBits; }
    // Bits covered by one comparison: 64 x the compared words.
    std::size_t comparedBits() const { return comparedWords * 64; }
    // The first bit of the compared span.
    std::size_t comparedFrom() const { return comparedFirstWord * 64; }

private:
    std::uint64_t shiftedWord(std::size_t firstBit) const;

    std::size_t numBits;
    std::size_t comparedWords;
    std::size_t comparedFirstWord;
    std::vector<std::uint64_t> words; // one spare zero word at the end for the shifted reads
};
} // namespace tova
