#pragma once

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
std::vector<float> whiteNoise(int numSamples, float amplitude, unsigned seed);

// A sung phrase: four notes on an "ah" vowel (harmonics shaped by three formants), with vibrato,
// soft onsets and releases, a breath between the notes and a little breath noise throughout.
// Peaks near the given amplitude; repeats every 2.8 seconds.
std::vector<float> sungPhrase(double sampleRate, int numSamples, float amplitude = 0.5f);

// The same "ah" held steadily at one pitch, without vibrato: a tone for spectral analysis.
std::vector<float> sustainedVowel(double pitch, double sampleRate, int numSamples, float amplitude = 0.5f);

// Copies a mono signal into every channel of a new buffer.
juce::AudioBuffer<float> toBuffer(const std::vector<float>& mono, int numChannels);

float peak(const float* samples, int n);
double rms(const float* samples, int n);
} // namespace trillix::test
