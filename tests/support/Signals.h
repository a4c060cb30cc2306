#pragma once

#include "Tune.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Test signals generated in code, so every test runs on a fresh machine.
namespace trillix::test
{
std::vector<float> sine(double frequency, double sampleRate, int numSamples, float amplitude = 0.5f);
// Silence, a sine of 'length' samples, then silence again.
std::vector<float> toneBurst(double frequency, double sampleRate, int silenceBefore, int length,
                             int silenceAfter, float amplitude = 0.5f);
std::vector<float> impulse(int numSamples, int position, float amplitude = 1.0f);
// White noise from the one shared noise source, uniform within the amplitude either way.
std::vector<float> whiteNoise(int numSamples, float amplitude, unsigned seed);

// The renderer's sung demo phrase (a tune on five vowels with S, T and K, and pauses), scaled to
// peak at the given amplitude and repeated as often as it takes to fill the length.
std::vector<float> sungPhrase(double sampleRate, int numSamples, float amplitude = 0.5f);

// A tune sung plainly, as the pitch tests want it: firm onsets (10 ms fade-ins), a light
// vibrato (7 cents either way) from the start of each note, no scoop, and 0.3 s of silence
// after the last note.
singer::Tune plainTune(std::vector<singer::Note> notes);

// Seven plainly sung notes from 175 Hz to 392 Hz on all five vowels, three of them after an S
// and one after a breath.
singer::Tune testMelody();

// Steady unvoiced test sounds with their names, starting at once: white noise, a loud and a
// quiet breath, a hiss.
struct NamedSound
{
    const char* name;
    std::vector<float> samples;
};
std::vector<NamedSound> unpitchedSounds(int numSamples, double sampleRate, unsigned seed);

// An "ah" vowel (harmonics shaped by three formants) held steadily at one pitch, without
// vibrato: a tone for spectral analysis.
std::vector<float> sustainedVowel(double pitch, double sampleRate, int numSamples, float amplitude = 0.5f);

// A voiced glide from fromHz to toHz (exponential, over `length` samples) after `onset`
// samples of silence and before 4800 more: a pulse train, harmonics falling at 6 dB per
// octave, and the pitch sung at each sample (0 in the silences).
struct Glide
{
    std::vector<float> signal;
    std::vector<double> pitch;
};
Glide glide(double fromHz, double toHz, double sampleRate, int onset, int length);

// Copies a mono signal into every channel of a new buffer.
juce::AudioBuffer<float> toBuffer(const std::vector<float>& mono, int numChannels);

float peak(const float* samples, int n);
double rms(const float* samples, int n);
} // namespace trillix::test
