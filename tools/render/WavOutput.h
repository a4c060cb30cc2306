#pragma once

#include "OutputFile.h"
#include "OutputLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace trillix::render
{
// Writes the rendered audio as a WAV file: 16-bit PCM with the plain format chunk, 24-bit PCM
// with the extensible one, 32-bit floating point with the extended one and a fact chunk, as
// Microsoft's rules ask. A header slot is kept free so that a file that
// grows past 4 GiB becomes RF64 instead of wrapping its sizes. The file is written through an
// OutputFile, so it appears under its name only once moveIntoPlace() runs.
class WavOutput
{
public:
    // Throws RenderError when the folder cannot take the file.
    WavOutput(const juce::File& target, double sampleRate, int numChannels, int bitsPerSample);

    void write(const juce::AudioBuffer<float>& buffer, int start, int n);

    // Completes the header and closes the file under its temporary name.
    void finish();
    void moveIntoPlace() { file.moveIntoPlace(); }

    const OutputLevels& levels() const { return measured; }
    const juce::File& target() const { return file.target(); }

private:
    juce::MemoryBlock header() const;
    int bytesPerSample() const { return bits / 8; }

    OutputFile file;
    int channels;
    int bits;
    double rate;
    juce::int64 frames = 0;
    std::vector<char> encoded;
    OutputLevels measured;
};
} // namespace trillix::render
