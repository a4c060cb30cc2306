#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace trillix::render
{
// Peak, RMS and duration of everything written to one output, for the summary line.
class OutputLevels
{
public:
    explicit OutputLevels(double sampleRate);

    void add(const juce::AudioBuffer<float>& buffer, int start, int n);

    float peak() const { return largest; }
    double rms() const;
    double seconds() const { return static_cast<double>(frames) / rate; }

    // "12.34 s, peak -1.0 dBFS, RMS -17.2 dBFS"
    juce::String summary() const;

private:
    double rate;
    juce::int64 frames = 0;
    juce::int64 values = 0;
    double sumOfSquares = 0.0;
    float largest = 0.0f;
};
} // namespace trillix::render
