#pragma once

#include "SungPhrase.h"
#include "Tune.h"

namespace trillix::singer
{
// Sings a tune, syllable by syllable: the rest before it (with a breath if asked), its
// consonant, a hush, then its vowel on a voice-like tone that glides with the tune's scoop
// and vibrato. The same tune at the same sample rate always gives the same samples.
SungPhrase sing(const Tune& tune, double sampleRate);
} // namespace trillix::singer
