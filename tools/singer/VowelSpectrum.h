#pragma once

#include "Tune.h"

#include <vector>

namespace trillix::singer
{
// The amplitudes of a sung vowel's harmonics 1, 2, 3 ... up to 5 kHz: a source falling 6 dB
// per octave, shaped by the vowel's first three resonances, and scaled so that the root of
// their summed squares is the level (every vowel carries the same power at the same level).
std::vector<double> harmonicLevels(Vowel vowel, double pitch, double sampleRate, double level);
} // namespace trillix::singer
