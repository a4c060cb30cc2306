/*
 * Supplies the renderer's input samples, either from an audio file read piece by piece as needed
 * or from a buffer held in memory. open runs the project's own layout checks first and refuses
 * channel counts and rates the renderer cannot use. Only then does it build a JUCE reader, and
 * that reader must agree with the checks. The reader owns the stream, while this object keeps a
 * raw pointer to it to ask about failures after each read. read serves both sources and pads past
 * the end with silence.
 */
#include "InputAudio.h"

#include "Interruption.h"
#include "RenderError.h"
#include "formats/AudioFileLayout.h"

#include <cmath>

namespace trillix::render
{
namespace
{
// WAV is the fallback after the switch, so every format value yields a format object.
std::unique_ptr<juce::AudioFormat> formatFor(AudioFileLayout::Format format)
{
    switch (format)
    {
        case AudioFileLayout::Format::aiff:
            return std::make_unique<juce::AiffAudioFormat>();
        case AudioFileLayout::Format::flac:
            return std::make_unique<juce::FlacAudioFormat>();
        case AudioFileLayout::Format::wav:
            break;
    }
    return std::make_unique<juce::WavAudioFormat>();
}

// JUCE's reader must see the file as the checks did; if it does not, rendering what it reads
// could be wrong without a word, so the file is refused.
bool agrees(const juce::AudioFormatReader& reader, const AudioFileLayout& layout)
{
    // Rates are compared after flooring, so 44100.0 and 44100.4 agree while 44100 and 44101 do
    // not.
    return static_cast<int>(reader.numChannels) == layout.channels &&
           static_cast<int>(reader.bitsPerSample) == layout.bitsPerSample &&
           reader.usesFloatingPointData == layout.floatingPoint && reader.lengthInSamples == layout.frames &&
           std::floor(reader.sampleRate) == std::floor(layout.sampleRate);
}
} // namespace

InputAudio InputAudio::open(const juce::File& path)
{
    const auto name = quoted(path.getFullPathName());
    InputAudio input;
    input.file = std::make_shared<InputFile>(path, "an audio file");
    const auto layout = inspectAudioFile(*input.file, name);
    if (layout.channels > 2)
        throw RenderError(name + " has " + juce::String(layout.channels) +
                          " channels; only mono and stereo files can be rendered.");
    // Written as a negated range test so that a NaN rate fails too.
    if (!(layout.sampleRate >= lowestRate && layout.sampleRate <= highestRate))
        throw RenderError(name + " has a sample rate of " +
                          juce::String(static_cast<juce::int64>(std::round(layout.sampleRate))) +
                          " Hz; only rates from 8 kHz to 384 kHz can be rendered.");

    // The reader deletes the released stream when it is destroyed (the true argument), so
    // input.stream is valid only as long as input.reader.
    auto stream = input.file->stream();
    input.stream = stream.get();
    input.reader.reset(formatFor(layout.format)->createReaderFor(stream.release(), true));
    if (input.reader == nullptr || !agrees(*input.reader, layout))
        throw RenderError(name + " is laid out in a way this tool cannot read reliably.");

    input.displayName = path.getFileName();
    input.channels = layout.channels;
    input.rate = input.reader->sampleRate;
    input.samples = layout.frames;
    return input;
}

InputAudio InputAudio::fromBuffer(juce::AudioBuffer<float> signal, double sampleRate,
                                  const juce::String& name)
{
    InputAudio input;
    input.displayName = name;
    input.channels = signal.getNumChannels();
    input.rate = sampleRate;
    input.samples = signal.getNumSamples();
    input.memory = std::move(signal);
    return input;
}

void InputAudio::read(juce::AudioBuffer<float>& destination, juce::int64 position, int n)
{
    if (reader != nullptr)
    {
        // The reader fills whatever lies beyond the end of the file with silence; a read that
        // fails inside the file would be silence too, so the stream is asked.
        reader->read(&destination, 0, n, position, true, channels > 1);
        if (stream->failure().isNotEmpty())
        {
            // stopWhenRequested runs before the read error is raised.
            interruption::stopWhenRequested();
            throw RenderError(quoted(file->path()) + " could not be read to the end: " + stream->failure() +
                              ".");
        }
        return;
    }

    for (int channel = 0; channel < destination.getNumChannels(); ++channel)
    {
        destination.clear(channel, 0, n);
        // Only the part inside the buffer is copied: with 1000 samples, position 990 and n 32, 10
        // samples are copied and 22 stay silent; a position past the end copies none.
        const auto available = juce::jlimit<juce::int64>(0, n, samples - position);
        if (available > 0)
            destination.copyFrom(channel, 0, memory, std::min(channel, channels - 1),
                                 static_cast<int>(position), static_cast<int>(available));
    }
}
} // namespace trillix::render
