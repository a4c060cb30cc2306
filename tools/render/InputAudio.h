#pragma once

#include "InputFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace trillix::render
{
// The audio to render: a WAV, AIFF or FLAC file read as it is needed, or a signal held in
// memory. Reads past the end give silence, so the renderer can run on into the tail.
class InputAudio
{
public:
    static constexpr double lowestRate = 8000.0;
    static constexpr double highestRate = 384000.0;

    // Throws RenderError with one sentence when the file is missing, not a file, not audio
    // this tool reads, damaged, shorter than its header says, or not mono or stereo at a
    // usable rate.
    static InputAudio open(const juce::File& file);
    static InputAudio fromBuffer(juce::AudioBuffer<float> signal, double sampleRate,
                                 const juce::String& name);

    int numChannels() const { return channels; }
    double sampleRate() const { return rate; }
    juce::int64 length() const { return samples; }
    const juce::String& name() const { return displayName; }

    // Fills the first n samples of every channel of the destination from the given position.
    // Throws RenderError when the file cannot be read there.
    void read(juce::AudioBuffer<float>& destination, juce::int64 position, int n);

private:
    InputAudio() = default;

    juce::String displayName;
    std::shared_ptr<InputFile> file;
    InputFile::Stream* stream = nullptr; // owned by the reader
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> memory;
    int channels = 0;
    double rate = 0.0;
    juce::int64 samples = 0;
};
} // namespace trillix::render
