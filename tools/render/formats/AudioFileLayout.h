#pragma once

#include <juce_core/juce_core.h>

namespace trillix::render
{
class InputFile;

// What an audio file's headers say, once they have been checked against each other and against
// the file's real size, and the encoding is one that JUCE's readers decode correctly.
struct AudioFileLayout
{
    enum class Format
    {
        wav,
        aiff,
        flac
    };

    Format format = Format::wav;
    int channels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    juce::int64 frames = 0;
};

// Tells the format by the file's content, not its name, and checks its headers (a FLAC file is
// decoded in full, since only that shows it is whole). Throws RenderError with one sentence
// naming what is wrong: not audio, an encoding or bit depth that cannot be read, a header that
// promises more audio than the file holds, chunks that cannot be found or make no sense.
AudioFileLayout inspectAudioFile(const InputFile& file, const juce::String& path);
} // namespace trillix::render
