#pragma once

// Measurements on rendered audio.
namespace trillix::test
{
// The fundamental of n samples by the cumulative mean normalised difference (YIN), refined
// between samples; 0 when nothing in lowestHz .. highestHz is clearly periodic. n must
// exceed two periods of lowestHz.
double fundamentalOf(const float* samples, int n, double sampleRate, double lowestHz, double highestHz);

// The first sample in from .. to - 1 whose 1 ms RMS reaches the level; -1 when none does.
int firstSampleAbove(const float* samples, int from, int to, double sampleRate, double level);

// The level of a sine component, from a Hann-windowed correlation over n samples.
double toneLevel(const float* samples, int n, double hz, double sampleRate);
} // namespace trillix::test
