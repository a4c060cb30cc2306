/*
 * Adds an exponentially fading scoop to a sine vibrato whose depth ramps in linearly, both in
 * semitones, and turns the sum into a ratio; at 0 s the defaults give about 0.971.
 */
#include "Tune.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace trillix::singer
{
double PitchBend::ratioAt(double seconds) const
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;
    const auto scoop = scoopSemitones * std::exp(-seconds / scoopSeconds);
    const auto growth = vibratoGrowSeconds > 0.0 ? std::min(1.0, seconds / vibratoGrowSeconds) : 1.0;
    const auto vibrato = vibratoSemitones * growth * std::sin(twoPi * vibratoHz * seconds);
    return std::pow(2.0, (scoop + vibrato) / 12.0);
}
} // namespace trillix::singer
