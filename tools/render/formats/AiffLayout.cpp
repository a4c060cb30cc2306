/*
 * Reads an AIFF or AIFF-C file's chunks to find its audio layout. It walks the chunks from byte
 * 12, keeping the last COMM chunk it has seen, and stops at the first SSND chunk. There it checks
 * that the declared frame count fits in the bytes the file really holds. readCommon rejects
 * compressed encodings, unusable rates and bit depths other than 8, 16, 24 or 32.
 */
#include "FormatReaders.h"

#include <cmath>
#include <optional>

namespace trillix::render::formats
{
namespace
{
struct Common
{
    int channels = 0;
    std::uint32_t frames = 0;
    int bits = 0;
    double rate = 0.0;
    bool floatingPoint = false;
};

// The sample rate, stored as an 80-bit IEEE extended number.
double extendedNumber(const FileBytes& bytes, juce::int64 position)
{
    // Bit 15 of the first word is the sign, and the low 15 bits are the exponent, with a bias of
    // 16383.
    const auto exponent = static_cast<int>(bytes.be16(position) & 0x7fff);
    const auto mantissa =
        (static_cast<std::uint64_t>(bytes.be32(position + 2)) << 32) | bytes.be32(position + 6);
    // Zero, infinity or NaN exponents and negative numbers give 0, which readCommon then refuses
    // as no usable rate.
    if (exponent == 0 || exponent == 0x7fff || (bytes.be16(position) & 0x8000) != 0)
        return 0.0;
    // The 64-bit mantissa carries an explicit leading bit. For 44100 Hz, the exponent is 16398 and
    // the mantissa is 44100 shifted left by 48, so ldexp with 16398 - 16383 - 63 = -48 returns
    // 44100.
    return std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
}

juce::String compressionName(const juce::String& type)
{
    const auto lower = type.toLowerCase();
    if (lower == "ulaw")
        return "mu-law";
    if (lower == "alaw")
        return "A-law";
    if (lower == "ima4")
        return "IMA ADPCM";
    if (lower == "fl64")
        return "64-bit floating point";
    return "the compression \"" + type + "\"";
}

Common readCommon(const FileBytes& bytes, juce::int64 start, std::uint32_t size, bool isAifc,
                  const juce::String& path)
{
    // 18 bytes hold the channels, frames, bits and the 10-byte rate.
    if (size < 18)
        throwDamaged(path,
                     "its COMM chunk is " + juce::String(size) + " bytes long, too short to describe audio");

    Common common;
    common.channels = bytes.be16(start);
    common.frames = bytes.be32(start + 2);
    common.bits = bytes.be16(start + 6);
    common.rate = extendedNumber(bytes, start + 8);

    // The compression type only exists in AIFF-C, in the four bytes after the rate, so at least 22
    // bytes are needed to read it.
    if (isAifc && size >= 22)
    {
        const auto type = bytes.tag(start + 18);
        if (type == "fl32" || type == "FL32")
            common.floatingPoint = true;
        else if (type != "NONE" && type != "twos" && type != "sowt")
            throwUnsupportedEncoding(path, "an AIFF-C", compressionName(bytes.printableTag(start + 18)));
    }
    if (common.channels == 0)
        throwDamaged(path, "its COMM chunk says it has no channels");
    // Written as a negation so that a NaN rate is refused too.
    if (!(common.rate >= 1.0))
        throwDamaged(path, "its COMM chunk gives no usable sample rate");
    // Checked before the general bit-depth test, so a float file of the wrong size is called
    // damaged rather than unreadable.
    if (common.floatingPoint && common.bits != 32)
        throwDamaged(path,
                     "its COMM chunk gives " + juce::String(common.bits) + "-bit floating point samples");
    if (common.bits != 8 && common.bits != 16 && common.bits != 24 && common.bits != 32)
        throwUnreadableBitDepth(path, "an AIFF", common.bits);
    return common;
}
} // namespace

AudioFileLayout readAiff(const FileBytes& bytes, const juce::String& path)
{
    const auto isAifc = bytes.tag(8) == "AIFC";
    std::optional<Common> common;

    juce::int64 position = 12;
    while (true)
    {
        if (position + 8 > bytes.size())
            throwDamaged(path, common ? juce::String("it has no SSND chunk, so it holds no audio")
                                      : juce::String("it has no COMM chunk describing its audio"));
        // Requires four printable ASCII bytes, so stray bytes after the last chunk are reported
        // with their position.
        if (!bytes.isPlainTag(position))
            throwDamaged(path, "there is no valid chunk header at byte " + juce::String(position));

        const auto name = bytes.tag(position);
        const auto size = bytes.be32(position + 4);
        const auto start = position + 8;

        // SSND is handled before the chunk-size bound, so a truncated sound chunk is reported as
        // shorter than declared, with durations.
        if (name == "SSND")
        {
            if (!common)
                throwDamaged(path, "its sound data comes before the COMM chunk that describes it");
            // For example, 2 channels of 24 bits give 6 bytes per frame. This is never zero, since
            // channels and bits were already checked.
            const auto frameBytes = common->channels * common->bits / 8;
            // The first word of SSND is an offset to the samples, after the 8 bytes of offset and
            // block size.
            const auto dataStart = start + 8 + static_cast<juce::int64>(bytes.be32(start));
            // Clamped to the file's end, so a sound chunk whose size runs past the file still
            // counts only the bytes really present.
            const auto dataEnd = std::min<juce::int64>(bytes.size(), start + static_cast<juce::int64>(size));
            const auto availableFrames = std::max<juce::int64>(0, dataEnd - dataStart) / frameBytes;
            if (common->frames > availableFrames)
                throwShorterThanDeclared(path, common->frames, availableFrames, common->rate);
            return {AudioFileLayout::Format::aiff, common->channels, common->rate, common->bits,
                    common->floatingPoint,         common->frames};
        }

        if (start + size > bytes.size())
            throwDamaged(path, "its \"" + bytes.printableTag(position) + "\" chunk at byte " +
                                   juce::String(position) + " claims " + juce::String(size) +
                                   " bytes, more than the file holds");
        if (name == "COMM")
            common = readCommon(bytes, start, size, isAifc, path);
        // Chunks are padded to an even length, so an odd size skips one extra byte.
        position = start + size + (size & 1);
    }
}
} // namespace trillix::render::formats
