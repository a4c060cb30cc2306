/*
 * Tells an input's audio format from its first bytes and passes it to the matching reader: WAV for
 * RIFF or RF64 with WAVE, AIFF for FORM with AIFF or AIFC, and FLAC for fLaC at the start or just
 * after an ID3v2 tag. Anything else gets a sentence naming the kind it looks like, when known.
 * Empty files and layouts with zero frames are refused here.
 */
#include "AudioFileLayout.h"

#include "FormatReaders.h"

#include "../InputFile.h"

namespace trillix::render
{
namespace
{
// The length of an ID3v2 tag at the start of the file (some FLAC files carry one), 0 if none.
juce::int64 id3TagLength(const FileBytes& bytes)
{
    if (bytes.tag(0).substring(0, 3) != "ID3")
        return 0;
    juce::int64 length = 0;
    // The tag size in bytes 6 to 9 uses 7 bits per byte. For example, 00 00 02 01 gives (2 << 7) |
    // 1 = 257, so the tag with its 10-byte header spans 267 bytes.
    for (int i = 6; i < 10; ++i)
        length = (length << 7) | (bytes.u8(i) & 0x7f);
    // Flag bit 0x10 in byte 5 marks a 10-byte footer after the tag.
    return 10 + length + ((bytes.u8(5) & 0x10) != 0 ? 10 : 0);
}

bool isMpegFrameSync(const FileBytes& bytes)
{
    // An MPEG frame starts with eleven set bits: all of byte 0 and the top three bits of byte 1.
    return bytes.u8(0) == 0xff && (bytes.u8(1) & 0xe0) == 0xe0;
}

// What the file is, when it is audio of a kind this tool does not read; empty when unknown.
juce::String otherKind(const FileBytes& bytes)
{
    const auto magic = bytes.tag(0);
    if (magic == "OggS")
        return "an Ogg file";
    if (magic == "caff")
        return "a Core Audio file";
    if (magic == "RIFX")
        return "a big-endian WAV file";
    if (magic == "RIFF")
        return "a RIFF file but not a WAV file";
    if (magic == "FORM")
        return "an IFF file but not an AIFF file";
    if (magic.startsWith("ID3") || isMpegFrameSync(bytes))
        return "an MP3 file";
    return {};
}
} // namespace

AudioFileLayout inspectAudioFile(const InputFile& file, const juce::String& path)
{
    const FileBytes bytes(file);
    if (bytes.size() == 0)
        throw RenderError(path + " is empty.");

    const auto magic = bytes.tag(0);
    const auto kind = bytes.tag(8);
    // A RIFF or FORM file under 12 bytes cannot hold its kind, which is read at byte 8.
    if ((magic == "RIFF" || magic == "RF64" || magic == "FORM") && bytes.size() < 12)
        throwDamaged(path, "it ends inside its first header");
    AudioFileLayout layout;
    if ((magic == "RIFF" || magic == "RF64") && kind == "WAVE")
        layout = formats::readWav(bytes, path);
    else if (magic == "FORM" && (kind == "AIFF" || kind == "AIFC"))
        layout = formats::readAiff(bytes, path);
    else if (magic == "fLaC" || bytes.tag(id3TagLength(bytes)) == "fLaC")
        layout = formats::readFlac(file, path);
    else
    {
        const auto other = otherKind(bytes);
        if (other.isEmpty())
            throw RenderError(path + " is not a WAV, AIFF or FLAC file.");
        throw RenderError(path + " is " + other + "; only WAV, AIFF and FLAC files can be rendered.");
    }

    if (layout.frames == 0)
        throw RenderError(path + " holds no audio.");
    return layout;
}
} // namespace trillix::render
