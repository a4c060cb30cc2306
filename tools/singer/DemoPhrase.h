#pragma once

#include "Tune.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace trillix::singer
{
// A short sung phrase made in code, so the renderer has something to play on a machine with
// no audio files: a voice-like tone with vibrato on the notes of a melody, shaped into the
// vowels a, e, i, o and u, with the hiss of S, the bursts of T and K, and pauses between lines.
// The same sample rate always gives the same samples.
class DemoPhrase
{
public:
    static constexpr double defaultSampleRate = 48000.0;

    // Four lines of a simple tune around middle C, each ending on a long note and a rest;
    // sung at each note's own level.
    static Tune tune();

    // The tune as a stereo signal (the same in both channels) peaking at -3 dBFS.
    static juce::AudioBuffer<float> generate(double sampleRate = defaultSampleRate);
};
} // namespace trillix::singer
