#pragma once

#include "FuzzTarget.h"

namespace trillix::fuzz
{
// Plays the input to a fresh processor as a host would: a sample rate, a channel layout, then
// blocks of 1 to 4096 samples, each with parameter automation, MIDI controllers and a signal
// that may be hostile (NaN, infinity, denormals, full scale). Every output sample must be
// finite and within full scale, and processing must not touch the heap.
//
// Input layout, byte by byte (a short input simply ends the performance early):
//   rate index, layout (bit 0: mono), then per block: block size (two bytes, little-endian,
//   1 + value % 4096), signal kind, then up to three parameter changes and two controllers
//   (a count byte, then parameter index and value bytes, or controller number and value), and
//   for the signal kind that plays the input's own bytes, four bytes per sample.
class AutomationTarget final : public FuzzTarget
{
public:
    AutomationTarget();

    std::optional<std::string> run(const std::uint8_t* data, std::size_t size) override;
};
} // namespace trillix::fuzz
