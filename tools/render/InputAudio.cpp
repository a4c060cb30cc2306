#include "InputAudio.h"

#include "RenderError.h"

namespace trillix::render
{
namespace
{
std::unique_ptr<juce::AudioFormatReader> readerFor(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new juce::FlacAudioFormat(), false);
    return std::unique_ptr<juce::AudioFormatReader>(formats.createReaderFor(file));
}
} // namespace

InputAudio InputAudio::open(const juce::File& file)
{
    const auto path = quoted(file.getFullPathName());
    if (file.isDirectory())
        throw RenderError(path + " is a folder, not an audio file.");
    if (!file.existsAsFile())
        throw RenderError(path + " could not be found.");

    InputAudio input;
    input.reader = readerFor(file);
    if (input.reader == nullptr)
        throw RenderError(path + " could not be read; it is not a WAV, AIFF or FLAC file, or it is damaged.");

    input.source = file;
    input.displayName = file.getFileName();
    input.channels = static_cast<int>(input.reader->numChannels);
    input.rate = input.reader->sampleRate;
    input.samples = input.reader->lengthInSamples;

    if (input.channels < 1 || input.channels > 2)
        throw RenderError(path + " has " + juce::String(input.channels) +
                          " channels; only mono and stereo files can be rendered.");
    if (!(input.rate >= lowestRate && input.rate <= highestRate))
        throw RenderError(path + " has a sample rate of " + juce::String(input.rate, 0) +
                          " Hz; only rates from 8 kHz to 384 kHz can be rendered.");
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
        // The reader fills whatever lies beyond the end of the file with silence.
        reader->read(&destination, 0, n, position, true, channels > 1);
        return;
    }

    for (int channel = 0; channel < destination.getNumChannels(); ++channel)
    {
        destination.clear(channel, 0, n);
        const auto available = juce::jlimit<juce::int64>(0, n, samples - position);
        if (available > 0)
            destination.copyFrom(channel, 0, memory, std::min(channel, channels - 1),
                                 static_cast<int>(position), static_cast<int>(available));
    }
}
} // namespace trillix::render
