#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace trillix::test
{
struct AudioFile
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
};

// Writes a WAV, AIFF or FLAC file, chosen by the file's extension.
void writeAudioFile(const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                    int bitsPerSample);

// Reads any file the tool reads; an empty buffer when the file cannot be read.
AudioFile readAudioFile(const juce::File& file);
} // namespace trillix::test
