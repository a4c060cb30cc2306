/*
 * Computes the harmonic amplitudes of a sung vowel. formantsOf maps each vowel to three fixed
 * resonances, and spectralEnvelope sums a peak for each of them over a small floor. harmonicLevels
 * samples that envelope at each multiple of the pitch and divides by the harmonic number. It then
 * rescales the whole vector to the requested level.
 */
#include "VowelSpectrum.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace trillix::singer
{
namespace
{
// A resonance of the vocal tract: centre, width, level.
struct Formant
{
    double frequency;
    double bandwidth;
    double gain;
};
using Formants = std::array<Formant, 3>;

Formants formantsOf(Vowel vowel)
{
    switch (vowel)
    {
        case Vowel::a:
            return {{{800, 80, 1.0}, {1150, 90, 0.5}, {2900, 120, 0.25}}};
        case Vowel::e:
            return {{{400, 60, 1.0}, {2000, 100, 0.35}, {2550, 120, 0.25}}};
        case Vowel::i:
            return {{{300, 60, 1.0}, {2300, 100, 0.3}, {3000, 120, 0.2}}};
        case Vowel::o:
            return {{{450, 70, 1.0}, {800, 80, 0.45}, {2830, 100, 0.1}}};
        case Vowel::u:
            return {{{325, 50, 1.0}, {700, 60, 0.2}, {2530, 170, 0.05}}};
    }
    return {};
}

double spectralEnvelope(const Formants& formants, double frequency)
{
    // The 0.02 floor keeps harmonics far from every formant from reaching zero and keeps the power
    // below positive.
    double level = 0.02;
    for (const auto& formant : formants)
    {
        // Distance is counted in bandwidths. For vowel a at 1000 Hz, the first formant gives (1000
        // - 800) / 80 = 2.5, so it adds 1.0 / 7.25 ≈ 0.138.
        const auto distance = (frequency - formant.frequency) / formant.bandwidth;
        level += formant.gain / (1.0 + distance * distance);
    }
    return level;
}
} // namespace

std::vector<double> harmonicLevels(Vowel vowel, double pitch, double sampleRate, double level)
{
    const auto formants = formantsOf(vowel);
    // For example, at 44.1 kHz, 0.45 × 44100 = 19845 is capped to 5000 Hz. A 220 Hz pitch then
    // gets 22 harmonics, and a pitch above the cap still gets one.
    const auto harmonics = std::max(1, static_cast<int>(std::min(5000.0, 0.45 * sampleRate) / pitch));
    std::vector<double> levels(static_cast<size_t>(harmonics));
    double power = 0.0;
    for (int k = 1; k <= harmonics; ++k)
    {
        // Dividing by k makes the source fall by half per doubling of frequency.
        const auto value = spectralEnvelope(formants, k * pitch) / k;
        levels[static_cast<size_t>(k - 1)] = value;
        power += value * value;
    }
    for (auto& value : levels)
        value *= level / std::sqrt(power);
    return levels;
}
} // namespace trillix::singer
