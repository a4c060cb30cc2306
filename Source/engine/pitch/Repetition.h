#pragma once

#include <cstddef>
#include <vector>

namespace tova
{
// How well the newest input repeats itself one period back: the normalised correlation of the
// newest two periods (at least 10 ms) with the same span a period earlier, at its best over
// lags near the period. A voice repeats well even while it fades (the correlation does not
// care about level); breath, noise and most consonants do not repeat at any one period.
// The pitch detector's pulses say where a period lies; this says whether the waveform itself
// goes on with it. prepare() allocates; push() and at() never do.
class Repetition
{
public:
    // Room for two of the longest period compared with the span a period and a spread back.
    void prepare(float sampleRate, float lowestHz);

    void push(float x);

    // The best correlation (1: the waveform repeats exactly) over the lags within `spread`
    // samples (at least one) of the rounded period. 0 where not enough has been heard, the
    // period is out of range, or the span is silent.
    float at(float periodSamples, int spread) const;

    // How far the level of the newest 10 ms lies above the 10 ms before them (dB): what is
    // left of a sound that stopped dead, or the start of the next note, still correlates with
    // the sound before it, but its level moves faster than a fading voice's. Minus infinity
    // where the newest span is silent or not enough has been heard, plus infinity where only
    // the one before it is silent.
    float levelChangeDb() const;

private:
    std::vector<float> heard;
    std::size_t mask = 0;
    std::size_t written = 0;
    std::size_t shortestSpan = 1;
};
} // namespace tova
