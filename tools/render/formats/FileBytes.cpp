/*
 * Gives random access to an open input's bytes as little- or big-endian integers and four-byte
 * tags. It also holds the sentences that the format readers throw for damaged, short or unreadable
 * files. Each read uses pread at an absolute offset and zero-fills first, so any byte at or past
 * the file's end reads as 0 instead of failing.
 */
#include "FileBytes.h"

#include "../InputFile.h"
#include "../RenderError.h"

#include <unistd.h>

namespace trillix::render
{
FileBytes::FileBytes(const InputFile& file)
    : handle(file.descriptor())
    , length(file.size())
{
}

void FileBytes::fill(juce::int64 position, void* destination, int n) const
{
    // Zeroing first means a position outside the file, or a read cut short at the end, leaves
    // zeros rather than stale bytes.
    std::memset(destination, 0, static_cast<size_t>(n));
    if (position < 0 || position >= length)
        return;
    // pread takes the offset itself, so no shared file position is moved between reads.
    const auto got = ::pread(handle, destination, static_cast<size_t>(n), position);
    if (got < 0)
        throw RenderError("The input could not be read: " + systemReason(errno) + ".");
}

std::uint8_t FileBytes::u8(juce::int64 position) const
{
    std::uint8_t value = 0;
    fill(position, &value, 1);
    return value;
}

std::uint16_t FileBytes::le16(juce::int64 position) const
{
    std::uint8_t b[2];
    fill(position, b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t FileBytes::le32(juce::int64 position) const
{
    // Built from two 16-bit reads, so a value straddling the file's end keeps its low bytes and
    // zeros above them.
    return static_cast<std::uint32_t>(le16(position)) |
           (static_cast<std::uint32_t>(le16(position + 2)) << 16);
}

std::uint64_t FileBytes::le64(juce::int64 position) const
{
    return static_cast<std::uint64_t>(le32(position)) |
           (static_cast<std::uint64_t>(le32(position + 4)) << 32);
}

std::uint16_t FileBytes::be16(juce::int64 position) const
{
    std::uint8_t b[2];
    fill(position, b, 2);
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint32_t FileBytes::be32(juce::int64 position) const
{
    return (static_cast<std::uint32_t>(be16(position)) << 16) | be16(position + 2);
}

juce::String FileBytes::tag(juce::int64 position) const
{
    // The fifth byte stays zero, and only four bytes are converted.
    char b[5] = {};
    fill(position, b, 4);
    return juce::String::fromUTF8(b, 4);
}

bool FileBytes::isPlainTag(juce::int64 position) const
{
    std::uint8_t b[4];
    fill(position, b, 4);
    for (const auto c : b)
        if (c < 0x20 || c > 0x7e)
            return false;
    // Also requires all four bytes to lie inside the file.
    return position + 4 <= length;
}

juce::String FileBytes::printableTag(juce::int64 position) const
{
    std::uint8_t b[4];
    fill(position, b, 4);
    juce::String text;
    for (const auto c : b)
        text << (c >= 0x20 && c <= 0x7e && c != '\\' && c != '"'
                     ? juce::String::charToString(static_cast<juce::juce_wchar>(c))
                     : "\\x" + juce::String::toHexString(static_cast<int>(c)).paddedLeft('0', 2));
    return text;
}

namespace
{
// Lengths a person can read, from fractions of a second to days.
juce::String duration(double seconds)
{
    // For example, 90 gives "90.00 s", 600 gives "10.0 minutes" and 7200 gives "2.0 hours".
    if (seconds < 120.0)
        return juce::String(seconds, 2) + " s";
    if (seconds < 7200.0)
        return juce::String(seconds / 60.0, 1) + " minutes";
    return juce::String(seconds / 3600.0, 1) + " hours";
}
} // namespace

void throwDamaged(const juce::String& path, const juce::String& what)
{
    throw RenderError(path + " is damaged: " + what + ".");
}

void throwShorterThanDeclared(const juce::String& path, juce::int64 declaredFrames,
                              juce::int64 availableFrames, double sampleRate)
{
    throw RenderError(path + " is incomplete or its header is wrong: the header promises " +
                      duration(static_cast<double>(declaredFrames) / sampleRate) +
                      " of audio, but the file holds only " +
                      duration(static_cast<double>(availableFrames) / sampleRate) + ".");
}

void throwUnreadableBitDepth(const juce::String& path, const juce::String& format, int bits)
{
    // The format is passed with its article, as in "an AIFF", so the sentence reads "is an AIFF
    // file with".
    throw RenderError(path + " is " + format + " file with " + juce::String(bits) +
                      "-bit samples, which this tool cannot read; convert it to 16, 24 or 32 bits first.");
}

void throwUnsupportedEncoding(const juce::String& path, const juce::String& format,
                              const juce::String& encoding)
{
    throw RenderError(path + " is " + format + " file in " + encoding +
                      ", which this tool cannot read; convert it to 16, 24 or 32-bit PCM first.");
}
} // namespace trillix::render
