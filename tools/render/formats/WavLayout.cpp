/*
 * Walks a WAV or RF64 file chunk by chunk from byte 12 and stops at the first data chunk, which
 * yields the layout. Each fmt chunk met on the way is read by readFormat, which also resolves an
 * extensible header to its sub-format code, and is then checked by checkFormat. In RF64, a ds64
 * chunk supplies the 64-bit data size, used when the data chunk's own size is 0xffffffff. Every
 * fault ends in a thrown error whose text names the chunk or byte where it was found.
 */
#include "FormatReaders.h"

#include <optional>

namespace trillix::render::formats
{
namespace
{
// The format codes this reader accepts; 0xfffe defers to a sub-format code inside the fmt chunk.
constexpr std::uint16_t pcmCode = 1;
constexpr std::uint16_t floatCode = 3;
constexpr std::uint16_t extensibleCode = 0xfffe;

// The 14 bytes every standard WAVE_FORMAT_EXTENSIBLE sub-format GUID ends with.
constexpr std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

// Names a refused code for the message; an unnamed code prints as four lowercase hex digits, so
// 0x161 becomes "encoding 0x0161".
juce::String encodingName(std::uint16_t code)
{
    switch (code)
    {
        case 2:
            return "Microsoft ADPCM";
        case 6:
            return "A-law";
        case 7:
            return "mu-law";
        case 0x11:
            return "IMA ADPCM";
        case 0x31:
            return "GSM 6.10";
        case 0x50:
        case 0x55:
            return "MPEG audio";
        default:
            break;
    }
    if (code >= 0x674f && code <= 0x6771)
        return "Ogg Vorbis";
    return "encoding 0x" + juce::String::toHexString(static_cast<int>(code)).paddedLeft('0', 4);
}

// The fmt fields this reader uses, as read; the byte rate at offset 8 is skipped.
struct Format
{
    std::uint16_t code = 0;
    int channels = 0;
    std::uint32_t rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

Format readFormat(const FileBytes& bytes, juce::int64 start, std::uint32_t size, const juce::String& path)
{
    // 16 bytes hold every field read below, the last being bits per sample at offset 14.
    if (size < 16)
        throwDamaged(path,
                     "its fmt chunk is " + juce::String(size) + " bytes long, too short to describe audio");

    Format format;
    format.code = bytes.le16(start);
    format.channels = bytes.le16(start + 2);
    format.rate = bytes.le32(start + 4);
    format.blockAlign = bytes.le16(start + 12);
    format.bits = bytes.le16(start + 14);

    if (format.code == extensibleCode)
    {
        // The sub-format GUID is read from offsets 24 to 39, so a chunk under 40 bytes cannot hold
        // it.
        if (size < 40)
            throwDamaged(path, "its extensible fmt chunk is " + juce::String(size) +
                                   " bytes long, too short to name its encoding");
        bool standard = true;
        // The GUID's first two bytes carry the sub-format code; the other 14 must all match
        // guidTail for that code to count.
        for (int i = 0; i < 14; ++i)
            standard = standard && bytes.u8(start + 26 + i) == guidTail[i];
        const auto subCode = bytes.le16(start + 24);
        if (!standard)
            throw RenderError(path +
                              " is a WAV file in an encoding this tool does not know; convert it to 16, "
                              "24 or 32-bit PCM first.");
        // From here an extensible file is checked as if it had given its plain code, so extensible
        // 24-bit PCM passes as PCM.
        format.code = subCode;
    }
    return format;
}

void checkFormat(const Format& format, const juce::String& path)
{
    // The encoding is checked first, so a file in a refused encoding is called unsupported even
    // when its other fields look wrong.
    if (format.code != pcmCode && format.code != floatCode)
        throwUnsupportedEncoding(path, "a WAV", encodingName(format.code));
    if (format.channels == 0)
        throwDamaged(path, "its fmt chunk says it has no channels");
    if (format.rate == 0)
        throwDamaged(path, "its fmt chunk gives a sample rate of 0 Hz");
    if (format.bits == 0)
        throwDamaged(path, "its fmt chunk gives 0 bits per sample");
    // Floating point must be 32-bit: 64-bit is a valid encoding this tool refuses, and any other
    // width is damage.
    if (format.code == floatCode && format.bits != 32)
    {
        if (format.bits == 64)
            throwUnsupportedEncoding(path, "a WAV", "64-bit floating point");
        throwDamaged(path,
                     "its fmt chunk gives " + juce::String(format.bits) + "-bit floating point samples");
    }
    if (format.bits != 8 && format.bits != 16 && format.bits != 24 && format.bits != 32)
        throwUnreadableBitDepth(path, "a WAV", format.bits);
    // The bit depth is a multiple of 8 by now, so the division is exact: 2 channels of 24 bits
    // need 6 bytes. Passing here also makes blockAlign at least 1, which readWav divides by.
    if (format.blockAlign != format.channels * format.bits / 8)
        throwDamaged(path, "its fmt chunk gives " + juce::String(format.blockAlign) +
                               " bytes per frame for " + juce::String(format.channels) + " channels of " +
                               juce::String(format.bits) + " bits");
}
} // namespace

AudioFileLayout readWav(const FileBytes& bytes, const juce::String& path)
{
    // In RF64 the 32-bit size at byte 4 is not used, so chunks are sought up to the end of the
    // file; in RIFF a size of 1000 ends them at byte 1008.
    const auto isRf64 = bytes.tag(0) == "RF64";
    // JUCE's reader, like the RIFF rules, looks for chunks only within the size the header gives.
    const auto riffEnd = isRf64 ? bytes.size() : 8 + static_cast<juce::int64>(bytes.le32(4));
    std::optional<Format> format;
    // Filled from a ds64 chunk met before the data chunk; otherwise it stays 0.
    std::uint64_t rf64DataSize = 0;

    // Chunks start after the 12-byte header: the "RIFF" or "RF64" tag, the size and the form type.
    juce::int64 position = 12;
    while (true)
    {
        // Running out of room for a chunk header means the data chunk was never reached; the
        // message depends on whether a fmt chunk came first.
        if (position + 8 > bytes.size())
            throwDamaged(path, format ? juce::String("it has no data chunk, so it holds no audio")
                                      : juce::String("it has no fmt chunk describing its audio"));
        if (!bytes.isPlainTag(position))
        {
            // A chunk of odd length must be followed by a pad byte; writers that forget it
            // leave every later chunk one byte early.
            const auto lacksPad = position > 12 && bytes.isPlainTag(position - 1);
            throwDamaged(path, lacksPad ? "the chunk before byte " + juce::String(position) +
                                              " has an odd length but no pad byte after it"
                                        : "there is no valid chunk header at byte " + juce::String(position));
        }

        // Checked after the tag, so bytes that form no chunk header get that message even past the
        // declared end.
        if (position >= riffEnd)
            throwDamaged(path, "its RIFF header says the file ends at byte " + juce::String(riffEnd) +
                                   ", before its " + (format ? "data" : "fmt") + " chunk");

        const auto name = bytes.tag(position);
        const auto size = bytes.le32(position + 4);
        const auto start = position + 8;

        // Handled before the size check below, so a data chunk running past the end of the file is
        // reported as a short file, not a damaged one.
        if (name == "data")
        {
            if (!format)
                throwDamaged(path, "its audio data comes before the fmt chunk that describes it");
            // In RF64 a data size of 0xffffffff means the real size is the one from ds64.
            const auto declared =
                isRf64 && size == 0xffffffffu ? rf64DataSize : static_cast<std::uint64_t>(size);
            const auto frameBytes = static_cast<std::uint64_t>(format->blockAlign);
            // Bytes after the last whole frame are not counted: 1003 bytes at 4 bytes a frame make
            // 250 frames.
            const auto declaredFrames = static_cast<juce::int64>(declared / frameBytes);
            // Example: 600000 bytes after the header at 4 bytes a frame give 150000 frames, so a
            // declared 1000000 bytes (250000 frames) is reported as short.
            const auto availableFrames = (bytes.size() - start) / format->blockAlign;
            if (declaredFrames > availableFrames)
                throwShorterThanDeclared(path, declaredFrames, availableFrames, format->rate);
            return {AudioFileLayout::Format::wav,      format->channels,
                    static_cast<double>(format->rate), format->bits,
                    format->code == floatCode,         declaredFrames};
        }

        // Every other chunk must fit in the file, so skipping it cannot land past the end.
        if (start + size > bytes.size())
            throwDamaged(path, "its \"" + bytes.printableTag(position) + "\" chunk at byte " +
                                   juce::String(position) + " claims " + juce::String(size) +
                                   " bytes, more than the file holds");
        // A later fmt chunk replaces an earlier one, and each is checked as it is read.
        if (name == "fmt ")
        {
            format = readFormat(bytes, start, size, path);
            checkFormat(*format, path);
        }
        else if (name == "ds64" && isRf64 && size >= 28)
        {
            rf64DataSize = bytes.le64(start + 8);
        }
        // An odd size is followed by a pad byte: a 5-byte chunk whose header is at byte 36 puts
        // the next header at 50.
        position = start + size + (size & 1);
    }
}
} // namespace trillix::render::formats
