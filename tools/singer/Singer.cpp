/*
 * Renders a Tune into samples while recording where every sound lands, so tests can hold a
 * detector's findings against that record. sing feeds the notes in order to one PhraseWriter. For
 * each note it appends to a single buffer of doubles: the rest with an optional breath, the
 * consonant, the hush, then the vowel. finish adds the tail, scales to the peak and converts to
 * float. One NoiseSource is shared by the consonants and breaths, so each sound's noise depends on
 * every draw made before it.
 */
#include "Singer.h"

#include "NoiseSource.h"
#include "UnvoicedSounds.h"
#include "VowelSpectrum.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace trillix::singer
{
namespace
{
constexpr auto twoPi = juce::MathConstants<double>::twoPi;
constexpr double releaseSeconds = 0.08;
constexpr double breathSeconds = 0.2;
constexpr double breathLeadSeconds = 0.06; // from the end of a breath to the syllable

// A half-sine window that starts at 0 and peaks midway; for 4 samples the gains are 0, 0.71, 1 and
// 0.71.
std::vector<double> swellingAndFading(std::vector<double> sound)
{
    const auto n = static_cast<double>(sound.size());
    for (size_t i = 0; i < sound.size(); ++i)
        sound[i] *= std::sin(juce::MathConstants<double>::pi * static_cast<double>(i) / n);
    return sound;
}

// Writes the phrase sample by sample and notes where each sound lies.
class PhraseWriter
{
public:
    PhraseWriter(const Tune& tuneToSing, double sampleRate)
        : tune(tuneToSing)
        , rate(sampleRate)
        , noise(tuneToSing.seed)
    {
    }

    void syllable(const Note& note)
    {
        rest(note);
        // At 48 kHz a T of 0.025 s takes 1200 samples, leaving 15600 for the vowel of a 0.35 s
        // note with no hush.
        const auto consonantLength = seconds(consonantSeconds(note.consonant));
        if (consonantLength > 0)
        {
            truth.consonants.push_back({{here(), here() + consonantLength}, note.consonant});
            // A syllable sung softer than the default level has a softer consonant too.
            append(consonant(note.consonant, consonantLength, noise, note.level / Note{}.level));
        }
        const auto hushLength = seconds(note.hush);
        silence(hushLength);
        // The vowel takes what is left of the note, or nothing if the consonant and hush fill it.
        vowel(note, std::max(0, seconds(note.seconds) - consonantLength - hushLength));
    }

    SungPhrase finish()
    {
        silence(seconds(tune.tailSeconds));
        // A phrase that is silent throughout gets a scale of 0 rather than a division by zero.
        auto scale = 1.0;
        if (tune.peak)
        {
            double largest = 0.0;
            for (auto sample : voice)
                largest = std::max(largest, std::abs(sample));
            scale = largest > 0.0 ? *tune.peak / largest : 0.0;
        }

        truth.sampleRate = rate;
        truth.bend = tune.bend;
        truth.samples.resize(voice.size());
        for (size_t i = 0; i < voice.size(); ++i)
            truth.samples[i] = static_cast<float>(voice[i] * scale);
        // The recorded spans are moved out, so finish belongs at the end and is called only once.
        return std::move(truth);
    }

private:
    // Truncates: 0.0251 s at 48 kHz gives 1204 samples, not 1205.
    int seconds(double duration) const { return static_cast<int>(duration * rate); }
    int here() const { return static_cast<int>(voice.size()); }
    void silence(int n) { voice.resize(voice.size() + static_cast<size_t>(std::max(0, n)), 0.0); }
    void append(const std::vector<double>& sound) { voice.insert(voice.end(), sound.begin(), sound.end()); }

    // The gap before a syllable; a breath in it ends shortly before the syllable and is cut
    // short where the gap is.
    void rest(const Note& note)
    {
        const auto gap = seconds(note.gapBefore);
        if (!note.breath)
        {
            silence(gap);
            return;
        }
        // At 48 kHz a 0.5 s gap puts the breath from sample 11520 to 21120 of the gap and leaves
        // 2880 silent samples before the syllable; a gap of 0.06 s or less stays silent.
        const auto breathEnd = std::max(0, gap - seconds(breathLeadSeconds));
        const auto breathStart = std::max(0, breathEnd - seconds(breathSeconds));
        silence(breathStart);
        if (breathEnd > breathStart)
        {
            truth.breaths.push_back({here(), here() + breathEnd - breathStart});
            append(swellingAndFading(breath(breathEnd - breathStart, rate, noise)));
        }
        silence(gap - breathEnd);
    }

    void vowel(const Note& note, int n)
    {
        const auto amplitudes = harmonicLevels(note.vowel, note.hz, rate, note.level);
        const auto harmonics = static_cast<int>(amplitudes.size());
        const auto attack = seconds(note.attack);
        const auto release = seconds(releaseSeconds);
        // i counts from 0 for each vowel, so the bend restarts with every note and each gets its
        // own scoop and vibrato onset.
        truth.notes.push_back({{here(), here() + n}, note.hz});
        for (int i = 0; i < n; ++i)
        {
            // The phase runs on from the note before, as a voice's would.
            phase += twoPi * note.hz * tune.bend.ratioAt(i / rate) / rate;
            // One subtraction is enough while each step stays below 2 pi, that is, while the bent
            // pitch is below the sample rate.
            if (phase > twoPi)
                phase -= twoPi;

            double sample = 0.0;
            for (int k = 1; k <= harmonics; ++k)
                sample += amplitudes[static_cast<size_t>(k - 1)] * std::sin(k * phase);

            // The smallest of the two ramps and 1 wins: a 0.03 s attack at 48 kHz reaches full
            // level after 1440 samples, and the last sample sits at 1/3840 of full.
            const auto envelope = std::min({1.0, static_cast<double>(i) / std::max(1, attack),
                                            static_cast<double>(n - i) / std::max(1, release)});
            voice.push_back(sample * envelope);
        }
    }

    const Tune& tune;
    double rate;
    NoiseSource noise; // the consonants and breaths are the same on every run
    double phase = 0.0;
    std::vector<double> voice;
    SungPhrase truth;
};
} // namespace

SungPhrase sing(const Tune& tune, double sampleRate)
{
    PhraseWriter writer(tune, sampleRate);
    for (const auto& note : tune.notes)
        writer.syllable(note);
    return writer.finish();
}
} // namespace trillix::singer
