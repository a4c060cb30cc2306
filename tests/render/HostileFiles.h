#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Audio files built byte by byte, so a test can make exactly the damage or the lie it is about.
namespace trillix::test::hostile
{
struct Chunk
{
    Chunk(std::string chunkId, juce::MemoryBlock chunkBody, std::optional<std::uint32_t> size = std::nullopt,
          bool withPad = true)
        : id(std::move(chunkId))
        , body(std::move(chunkBody))
        , declaredSize(size)
        , padded(withPad)
    {
    }

    std::string id;
    juce::MemoryBlock body;
    std::optional<std::uint32_t> declaredSize; // the size field, when it should lie
    bool padded;                               // an odd body is followed by its pad byte
};

// "RIFF" <size> "WAVE" and the chunks, little-endian; "RF64" files put -1 in the size.
juce::MemoryBlock wav(const std::vector<Chunk>& chunks, const char* magic = "RIFF");

// The body of an RF64 ds64 chunk that gives the data chunk's real size.
juce::MemoryBlock ds64(std::uint64_t riffSize, std::uint64_t dataSize, std::uint64_t frames);

// The body of a WAV fmt chunk; the block size is channels * bits / 8 unless given.
juce::MemoryBlock fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      std::optional<std::uint16_t> blockAlign = std::nullopt);

// An AIFF-C file at 8 kHz, mono, with the given compression type and sample size.
juce::MemoryBlock aifc(const char* compression, std::uint16_t bits, const juce::MemoryBlock& sound);

// n bytes of a repeating ramp, so audio data is not all zeros.
juce::MemoryBlock data(size_t n);

// The same bytes with a few changed in place.
juce::MemoryBlock patched(juce::MemoryBlock bytes, size_t offset,
                          const std::vector<std::uint8_t>& replacement);
juce::MemoryBlock followedBy(juce::MemoryBlock bytes, const juce::MemoryBlock& more);
juce::MemoryBlock cut(const juce::MemoryBlock& bytes, size_t length);

// Where a four-letter tag first appears in the bytes.
size_t find(const juce::MemoryBlock& bytes, const char* tag);
} // namespace trillix::test::hostile
