#pragma once

#include "OutputLevels.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace trillix::render
{
// Writes a WAV file under a hidden temporary name in the output's folder and moves it into
// place only when it is complete. A failed or interrupted render therefore never leaves a
// half-written file: the temporary file is deleted with this object unless commit() ran.
class WavOutput
{
public:
    // Throws RenderError when the folder cannot take the file.
    WavOutput(const juce::File& target, double sampleRate, int numChannels, int bitsPerSample);
    ~WavOutput();

    void write(const juce::AudioBuffer<float>& buffer, int start, int n);

    // Finishes the file and moves it over the target. Throws RenderError on failure.
    void commit();

    const OutputLevels& levels() const { return measured; }
    const juce::File& target() const { return targetFile; }

private:
    juce::File targetFile;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    OutputLevels measured;
};
} // namespace trillix::render
