#pragma once

#include "NoiseSource.h"
#include "Tune.h"

#include <vector>

// The sounds a voice makes without its vocal folds, coloured from one noise source.
namespace trillix::singer
{
// How long a consonant lasts: 110 ms of S, 25 ms of T, 30 ms of K, nothing for none.
double consonantSeconds(Consonant consonant);

// A consonant over n samples: S is hiss swelling and fading; T and K are short decaying
// bursts, T bright and K darker. At a strength of 1 each has the loudness that suits a vowel
// of the default level.
std::vector<double> consonant(Consonant consonant, int n, NoiseSource& noise, double strength = 1.0);

// Steady hiss, as in an S: white noise differenced twice, so its energy sits high. Up to 4 in
// magnitude.
std::vector<double> hiss(int n, NoiseSource& noise);

// Steady breath noise: white noise low-passed twice at 1.5 kHz and scaled by 0.3.
std::vector<double> breath(int n, double sampleRate, NoiseSource& noise);
} // namespace trillix::singer
