/*
 * Builds the built-in demo phrase from a table of syllables, each an optional consonant burst,
 * then a voiced vowel, then an optional rest, written one after another into one growing sample
 * vector. PhraseWriter keeps the state that runs through the whole phrase, the noise source and
 * the vowel oscillator's phase. generate then scales the finished voice to -3 dBFS and copies it
 * into both channels. NoiseSource, the xorshift generator behind the consonants, is defined here
 * as well.
 */
#include "DemoPhrase.h"

#include <array>
#include <cmath>
#include <vector>

namespace trillix::render
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

enum class Vowel
{
    a,
    e,
    i,
    o,
    u
};

enum class Onset
{
    none,
    l, // a voiced consonant: a slower, softer start
    s,
    t,
    k
};

// seconds is the whole syllable including its consonant; restAfter is silence appended after it.
struct Syllable
{
    Onset onset;
    Vowel vowel;
    int midiNote;
    double seconds;
    double restAfter;
};

// Four lines of a simple tune around middle C, each ending on a long note and a breath.
constexpr std::array<Syllable, 16> melody{{
    {Onset::l, Vowel::a, 60, 0.35, 0.0},
    {Onset::l, Vowel::e, 62, 0.35, 0.0},
    {Onset::t, Vowel::i, 64, 0.35, 0.0},
    {Onset::s, Vowel::o, 67, 0.70, 0.35},
    {Onset::k, Vowel::a, 65, 0.35, 0.0},
    {Onset::l, Vowel::u, 64, 0.35, 0.0},
    {Onset::t, Vowel::e, 62, 0.35, 0.0},
    {Onset::s, Vowel::a, 60, 0.90, 0.50},
    {Onset::none, Vowel::o, 67, 0.35, 0.0},
    {Onset::t, Vowel::i, 69, 0.35, 0.0},
    {Onset::k, Vowel::a, 71, 0.35, 0.0},
    {Onset::s, Vowel::e, 72, 0.70, 0.30},
    {Onset::l, Vowel::u, 71, 0.35, 0.0},
    {Onset::t, Vowel::a, 67, 0.35, 0.0},
    {Onset::s, Vowel::i, 64, 0.35, 0.0},
    {Onset::k, Vowel::o, 60, 1.20, 0.40},
}};

// The first three resonances of the vocal tract for each vowel: centre, width, level.
struct Formant
{
    // In Hz; bandwidth sets how quickly the peak falls away, and gain is the peak level relative
    // to the first formant.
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

// Adds one bell-shaped peak per formant over a floor of 0.02: a formant gives its full gain at its
// centre and half of it one bandwidth away. For "a" at 800 Hz the total is about 1.05, mostly the
// first formant.
double spectralEnvelope(const Formants& formants, double frequency)
{
    double level = 0.02;
    for (const auto& formant : formants)
    {
        const auto distance = (frequency - formant.frequency) / formant.bandwidth;
        level += formant.gain / (1.0 + distance * distance);
    }
    return level;
}

class PhraseWriter
{
public:
    PhraseWriter(double sampleRate, std::vector<double>& destination)
        : rate(sampleRate)
        , out(destination)
    {
    }

    // The consonant's samples come out of the syllable's length, so a note never grows: at 48 kHz
    // an S takes 5280 of a 0.70 s syllable's 33600 samples.
    void syllable(const Syllable& s)
    {
        const auto consonant = consonantSamples(s.onset);
        consonantOnset(s.onset, consonant);
        vowel(s, seconds(s.seconds) - consonant);
        out.resize(out.size() + static_cast<size_t>(seconds(s.restAfter)), 0.0);
    }

private:
    // Truncates, so every duration rounds down to whole samples.
    int seconds(double duration) const { return static_cast<int>(duration * rate); }

    int consonantSamples(Onset onset) const
    {
        switch (onset)
        {
            case Onset::s:
                return seconds(0.11);
            case Onset::t:
                return seconds(0.025);
            case Onset::k:
                return seconds(0.03);
            case Onset::l:
            case Onset::none:
                return 0;
        }
        return 0;
    }

    // For l and none, n is 0, so the loop and its division by n never run. The filter memories
    // start at zero for every consonant, but the noise source carries on from the last one, so
    // each S differs while the whole phrase repeats exactly.
    void consonantOnset(Onset onset, int n)
    {
        // S: hiss (white noise differenced twice, so its energy sits high), faded in and out.
        // T and K: short decaying bursts, T bright and K darker.
        double previous = 0.0, beforePrevious = 0.0, smooth = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const auto white = noise.next();
            const auto position = static_cast<double>(i) / n;
            const auto hiss = white - 2.0 * previous + beforePrevious;
            const auto bright = white - previous;
            smooth += 0.3 * (white - smooth);
            beforePrevious = previous;
            previous = white;

            if (onset == Onset::s)
                out.push_back(0.08 * hiss * std::sin(juce::MathConstants<double>::pi * position));
            else if (onset == Onset::t)
                out.push_back(0.35 * bright * std::exp(-6.0 * position));
            else
                out.push_back(0.6 * smooth * std::exp(-5.0 * position));
        }
    }

    void vowel(const Syllable& s, int n)
    {
        // Equal temperament from A4 = 440 Hz: MIDI 60 gives about 261.6 Hz.
        const auto pitch = 440.0 * std::pow(2.0, (s.midiNote - 69) / 12.0);
        const auto formants = formantsOf(s.vowel);

        // Harmonic levels follow the vowel's resonances over a source falling 6 dB per octave,
        // scaled so every vowel carries the same power.
        const auto harmonics = std::max(1, static_cast<int>(std::min(5000.0, 0.45 * rate) / pitch));
        std::vector<double> level(static_cast<size_t>(harmonics));
        double power = 0.0;
        for (int k = 1; k <= harmonics; ++k)
        {
            const auto value = spectralEnvelope(formants, k * pitch) / k;
            level[static_cast<size_t>(k - 1)] = value;
            power += value * value;
        }
        for (auto& value : level)
            value *= 0.3 / std::sqrt(power);

        const auto attack = seconds(s.onset == Onset::l ? 0.07 : 0.03);
        const auto release = seconds(0.08);
        for (int i = 0; i < n; ++i)
        {
            const auto t = i / rate;
            // A scoop up into the note, then vibrato that grows in over the first 0.3 s.
            const auto scoop = -0.5 * std::exp(-t / 0.03);
            const auto vibrato = 0.25 * std::min(1.0, t / 0.3) * std::sin(twoPi * 5.5 * t);
            phase += twoPi * pitch * std::pow(2.0, (scoop + vibrato) / 12.0) / rate;
            // phase carries over from note to note, so the vowels join without a jump; wrapping it
            // keeps sin(k * phase) precise over the whole phrase.
            if (phase > twoPi)
                phase -= twoPi;

            double sample = 0.0;
            for (int k = 1; k <= harmonics; ++k)
                sample += level[static_cast<size_t>(k - 1)] * std::sin(k * phase);

            // The smallest of full level, a ramp up over the attack and a ramp down over the
            // release. std::max guards a zero-length ramp at very low rates. A vowel shorter than
            // attack plus release never reaches full level.
            const auto envelope = std::min({1.0, static_cast<double>(i) / std::max(1, attack),
                                            static_cast<double>(n - i) / std::max(1, release)});
            out.push_back(sample * envelope);
        }
    }

    double rate;
    std::vector<double>& out;
    NoiseSource noise; // the consonants are the same on every run
    double phase = 0.0;
};
} // namespace

NoiseSource::NoiseSource(std::uint32_t seed)
    : state(seed != 0 ? seed : defaultSeed)
{
}

double NoiseSource::next()
{
    // The 13, 17, 5 shifts of xorshift32 walk through every non-zero 32-bit value, so a non-zero
    // state never becomes 0.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing by 2^31 maps the state onto 0 up to just below 2, and subtracting 1 gives -1 up to
    // just below 1.
    return static_cast<double>(state) / 2147483648.0 - 1.0;
}

juce::AudioBuffer<float> DemoPhrase::generate(double sampleRate)
{
    std::vector<double> voice;
    // With the melody's 7.7 s of syllables and 1.55 s of rests, the phrase lasts about 9.5 s.
    voice.resize(static_cast<size_t>(0.25 * sampleRate), 0.0); // a breath of silence first
    PhraseWriter writer(sampleRate, voice);
    for (const auto& syllable : melody)
        writer.syllable(syllable);

    double largest = 0.0;
    for (auto sample : voice)
        largest = std::max(largest, std::abs(sample));
    // Dividing by the largest absolute sample puts the peak at -3 dBFS, a gain of about 0.708; an
    // all-silent voice gets a scale of 0 rather than a division by zero.
    const auto scale = largest > 0.0 ? juce::Decibels::decibelsToGain(-3.0) / largest : 0.0;

    juce::AudioBuffer<float> buffer(2, static_cast<int>(voice.size()));
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(channel, i, static_cast<float>(voice[static_cast<size_t>(i)] * scale));
    return buffer;
}
} // namespace trillix::render
