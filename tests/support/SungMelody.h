#pragma once

#include <cstdint>
#include <vector>

// A synthetic sung melody, generated in code and fully deterministic: harmonic-rich voiced
// notes with a vowel-like spectrum, gentle vibrato and soft attacks, silent gaps between the
// notes, sibilant noise bursts (an "s" before some notes) and breaths.
namespace trillix::test
{
struct MelodyNote
{
    double hz = 220.0;
    double seconds = 0.4;    // voiced length
    double gapBefore = 0.2;  // silence before the note
    bool sibilant = false;   // an "s" inside the gap, ending shortly before the note
    float amplitude = 0.25f; // peak of the voiced note
    double attack = 0.02;    // fade-in of the voiced note, seconds
    bool breath = false;     // an audible breath inside the gap, ending shortly before the note
};

struct SungMelody
{
    struct Span
    {
        int start = 0; // first sample
        int end = 0;   // one past the last sample
        double hz = 0.0;
    };

    double sampleRate = 48000.0;
    std::vector<float> samples;
    std::vector<Span> notes;
    std::vector<Span> sibilants;
    std::vector<Span> breaths;

    // The sung fundamental at a sample (0 outside the notes), vibrato included.
    double pitchAt(int sample) const;

    double vibratoDepth = 0.004; // relative: about 7 cents either way
    double vibratoHz = 5.5;
};

// The default tune: seven notes from 175 Hz to 392 Hz, some with an "s" or a breath before them.
std::vector<MelodyNote> defaultTune();

SungMelody singMelody(const std::vector<MelodyNote>& notes, double sampleRate, double tailSeconds = 0.3,
                      std::uint32_t seed = 1);

// Unvoiced sounds: a breath (noise low-passed around 1.5 kHz) and a hiss (noise above 4 kHz).
std::vector<float> breath(int numSamples, double sampleRate, float amplitude, std::uint32_t seed);
std::vector<float> hiss(int numSamples, double sampleRate, float amplitude, std::uint32_t seed);

// Unvoiced test sounds with their names: white noise, a loud and a quiet breath, a hiss.
struct NamedSound
{
    const char* name;
    std::vector<float> samples;
};
std::vector<NamedSound> unpitchedSounds(int numSamples, double sampleRate, std::uint32_t seed);
} // namespace trillix::test
