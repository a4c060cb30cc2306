#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace trillix::render
{
class InputFile;

// Reads the fields of a file's headers by position. Reads past the end come back as zeros, so
// callers check positions against size() before trusting what they read.
class FileBytes
{
public:
    explicit FileBytes(const InputFile& file);

    juce::int64 size() const { return length; }
    std::uint8_t u8(juce::int64 position) const;
    std::uint16_t le16(juce::int64 position) const;
    std::uint32_t le32(juce::int64 position) const;
    std::uint64_t le64(juce::int64 position) const;
    std::uint16_t be16(juce::int64 position) const;
    std::uint32_t be32(juce::int64 position) const;
    // Four bytes as text, as chunk names are written: "fmt ".
    juce::String tag(juce::int64 position) const;
    // The same four bytes printed for a message: letters as they are, other bytes as \xNN.
    juce::String printableTag(juce::int64 position) const;
    bool isPlainTag(juce::int64 position) const;

private:
    void fill(juce::int64 position, void* destination, int n) const;

    int handle;
    juce::int64 length;
};

// The sentence for a damaged file: "\"x.wav\" is damaged: <what>."
[[noreturn]] void throwDamaged(const juce::String& path, const juce::String& what);

// The sentence for a header that promises more audio than the file holds.
[[noreturn]] void throwShorterThanDeclared(const juce::String& path, juce::int64 declaredFrames,
                                           juce::int64 availableFrames, double sampleRate);

// The sentence for a bit depth JUCE's readers cannot decode; `format` comes with its article ("a WAV").
[[noreturn]] void throwUnreadableBitDepth(const juce::String& path, const juce::String& format, int bits);

// The sentence for a valid encoding that this tool does not read.
[[noreturn]] void throwUnsupportedEncoding(const juce::String& path, const juce::String& format,
                                           const juce::String& encoding);
} // namespace trillix::render
