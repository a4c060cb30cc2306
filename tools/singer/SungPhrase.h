#pragma once

#include "Tune.h"

#include <vector>

namespace trillix::singer
{
// Where a sound lies in the phrase: from its first sample to one past its last.
struct Span
{
    int start = 0;
    int end = 0;
};

// A sung vowel, fades included, and the pitch of its note.
struct SungNote : Span
{
    double hz = 0.0;
};

struct SpokenConsonant : Span
{
    Consonant consonant = Consonant::none;
};

// A sung tune and where each of its sounds lies: the truth that tests hold a detector's
// findings against. Outside the spans the phrase is silent.
struct SungPhrase
{
    double sampleRate = 0.0;
    std::vector<float> samples;
    std::vector<SungNote> notes;
    std::vector<SpokenConsonant> consonants;
    std::vector<Span> breaths;
    PitchBend bend;

    // The sung fundamental at a sample, scoop and vibrato included; 0 outside the notes.
    double pitchAt(int sample) const;
};
} // namespace trillix::singer
