#pragma once

#include "NoiseSource.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace trillix::singer
{
enum class Vowel
{
    a,
    e,
    i,
    o,
    u
};

// The unvoiced start of a syllable: the hiss of S, the bright burst of T, the darker one of K.
enum class Consonant
{
    none,
    s,
    t,
    k
};

// One sung syllable and the rest before it. Times are in seconds.
struct Note
{
    double hz = 220.0;
    double seconds = 0.4;   // the whole syllable: its consonant, a hush, then the voiced vowel
    double gapBefore = 0.0; // silence before the syllable
    // The root of the summed squares of the vowel's harmonic amplitudes; the consonant follows
    // it, sounding at its own full strength at the default level.
    double level = 0.3;
    Vowel vowel = Vowel::a;
    Consonant consonant = Consonant::none;
    double hush = 0.0;    // silence between the consonant and the vowel
    double attack = 0.03; // the vowel's fade-in; a soft start (an L, say) takes longer
    bool breath = false;  // an in-breath within the gap, ending shortly before the syllable
};

// How the voice moves around each note's pitch, in semitones: a scoop up into the note that
// dies away, and a vibrato that grows in after the vowel starts.
struct PitchBend
{
    double scoopSemitones = -0.5;
    double scoopSeconds = 0.03;     // the scoop's time constant; above 0
    double vibratoSemitones = 0.25; // either way
    double vibratoHz = 5.5;
    double vibratoGrowSeconds = 0.3; // 0 starts the vibrato at its full depth

    // The ratio of the sung pitch to the note's own, this long after its vowel starts.
    double ratioAt(double seconds) const;
};

struct Tune
{
    std::vector<Note> notes;
    PitchBend bend;
    double tailSeconds = 0.0;                      // silence after the last note
    std::uint32_t seed = NoiseSource::defaultSeed; // of the consonants' and breaths' noise
    // Scales the whole phrase so that its largest sample has this magnitude; without it every
    // note keeps its own level.
    std::optional<double> peak;
};
} // namespace trillix::singer
