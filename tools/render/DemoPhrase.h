#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace trillix::render
{
// The one noise source of the demo phrase, the tests and the benchmarks: xorshift32, so the
// numbers are the same with every compiler and standard library (the standard distributions
// are not).
class NoiseSource
{
public:
    static constexpr std::uint32_t defaultSeed = 0x2545f491u;

    // A seed of 0 would stay 0 for ever; it gives the default sequence instead.
    explicit NoiseSource(std::uint32_t seed = defaultSeed);

    // Uniform in -1 (included) to 1 (excluded).
    double next();

private:
    std::uint32_t state;
};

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
