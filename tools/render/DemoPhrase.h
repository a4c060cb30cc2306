#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace trillix::render
{
// A short sung phrase made in code, so the renderer has something to play on a machine with
// no audio files: a voice-like tone with vibrato on the notes of a melody, shaped into the
// vowels a, e, i, o and u, with the hiss of S, the bursts of T and K, and pauses between lines.
// The same sample rate always gives the same samples.
class DemoPhrase
{
public:
    static constexpr double defaultSampleRate = 48000.0;

    // A stereo signal (the same in both channels) peaking at -3 dBFS.
    static juce::AudioBuffer<float> generate(double sampleRate = defaultSampleRate);
};
} // namespace trillix::render
