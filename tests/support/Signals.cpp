/*
 * Generates test signals in code: sines, bursts, impulses, seeded noise, and a pitched glide with
 * its true pitch per sample. It also builds a formant-shaped vowel, the renderer's demo phrase and
 * tunes for the renderer, with buffer conversion plus peak and RMS measures. The vowel path runs
 * VowelVoice once per sample, then scales the whole result to the requested peak with normalised.
 */
#include "support/Signals.h"

#include "DemoPhrase.h"
#include "NoiseSource.h"
#include "UnvoicedSounds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace trillix::test
{
std::vector<float> sine(double frequency, double sampleRate, int numSamples, float amplitude)
{
    std::vector<float> out(static_cast<size_t>(numSamples));
    // The phase comes from the index at each sample rather than from a running sum, so no rounding
    // builds up along long signals.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * frequency *
                                                         static_cast<double>(i) / sampleRate));
    return out;
}

std::vector<float> toneBurst(double frequency, double sampleRate, int silenceBefore, int length,
                             int silenceAfter, float amplitude)
{
    std::vector<float> out(static_cast<size_t>(silenceBefore), 0.0f);
    const auto tone = sine(frequency, sampleRate, length, amplitude);
    out.insert(out.end(), tone.begin(), tone.end());
    out.resize(out.size() + static_cast<size_t>(silenceAfter), 0.0f);
    return out;
}

Glide glide(double fromHz, double toHz, double sampleRate, int onset, int length)
{
    // The signal holds the onset, the glide and 4800 samples of silence; pitch starts as all zeros
    // and is filled in only across the glide.
    Glide g{std::vector<float>(static_cast<std::size_t>(onset + length + 4800), 0.0f), {}};
    g.pitch.assign(g.signal.size(), 0.0);
    double phase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        // The frequency moves exponentially from fromHz towards toHz: 200 to 400 Hz over 1000
        // samples gives 282.8 Hz at sample 500, and the last sample stays just short of toHz.
        const auto hz = fromHz * std::pow(toHz / fromHz, static_cast<double>(i) / length);
        // The phase is counted in cycles and accumulates, so a change of frequency never makes the
        // waveform jump.
        phase += hz / sampleRate;
        double v = 0.0;
        // Twelve harmonics are summed, each at 1/k of the first.
        for (int k = 1; k <= 12; ++k)
            v += std::sin(2.0 * M_PI * k * phase) / k;
        g.signal[static_cast<std::size_t>(onset + i)] = static_cast<float>(0.2 * v);
        g.pitch[static_cast<std::size_t>(onset + i)] = hz;
    }
    return g;
}

std::vector<float> impulse(int numSamples, int position, float amplitude)
{
    std::vector<float> out(static_cast<size_t>(numSamples), 0.0f);
    // position must lie within numSamples.
    out[static_cast<size_t>(position)] = amplitude;
    return out;
}

std::vector<float> whiteNoise(int numSamples, float amplitude, unsigned seed)
{
    singer::NoiseSource noise(seed);
    std::vector<float> out(static_cast<size_t>(numSamples));
    for (auto& sample : out)
        sample = amplitude * static_cast<float>(noise.next());
    return out;
}

namespace
{
// The gain of a vowel's formant resonances at a frequency ("ah": 730, 1090 and 2440 Hz).
double vowelGain(double frequency)
{
    struct Formant
    {
        double centre, bandwidth, level;
    };
    double gain = 0.0;
    for (const auto& f :
         {Formant{730.0, 90.0, 1.0}, Formant{1090.0, 110.0, 0.5}, Formant{2440.0, 170.0, 0.25}})
    {
        // Detune is measured in half-bandwidths: 775 Hz is one above the 730 Hz formant, which
        // then adds 1.0 / sqrt(2), about 0.71.
        const auto detune = (frequency - f.centre) / (f.bandwidth / 2.0);
        gain += f.level / std::sqrt(1.0 + detune * detune);
    }
    return gain;
}

// Scales a signal so that its largest magnitude is the given amplitude.
std::vector<float> normalised(const std::vector<double>& raw, float amplitude)
{
    // Starting at a tiny floor keeps silent input from dividing by zero; such input comes out as
    // all zeros.
    double largest = 1e-12;
    for (const auto x : raw)
        largest = std::max(largest, std::abs(x));
    std::vector<float> out(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        out[i] = static_cast<float>(raw[i] / largest * static_cast<double>(amplitude));
    return out;
}

// Sums the vowel's harmonics of a pitch that may change from sample to sample.
class VowelVoice
{
public:
    explicit VowelVoice(double rate)
        : sampleRate(rate)
    {
    }

    double next(double pitch)
    {
        double voice = 0.0;
        // Each of the 40 harmonics keeps its own phase, wrapped to one turn so it keeps its
        // precision.
        for (size_t k = 1; k <= phases.size(); ++k)
        {
            const auto frequency = pitch * static_cast<double>(k);
            auto& phase = phases[k - 1];
            phase = std::fmod(phase + twoPi * frequency / sampleRate, twoPi);
            // A harmonic at or above 0.45 of the rate still advances its phase but adds nothing.
            // The rest fall as k^-0.7, shaped by the formants; at 220 Hz and 48 kHz all 40 sound,
            // the top one at 8800 Hz.
            if (frequency < 0.45 * sampleRate)
                voice += std::sin(phase) * vowelGain(frequency) / std::pow(static_cast<double>(k), 0.7);
        }
        return voice;
    }

private:
    static constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
    double sampleRate;
    std::array<double, 40> phases{};
};
} // namespace

std::vector<float> sungPhrase(double sampleRate, int numSamples, float amplitude)
{
    const auto phrase = singer::DemoPhrase::generate(sampleRate);
    const auto* samples = phrase.getReadPointer(0);
    const auto length = phrase.getNumSamples();
    const auto scale = amplitude / peak(samples, length);
    std::vector<float> out(static_cast<size_t>(numSamples));
    // The phrase repeats by index modulo its length, so any numSamples is filled.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = scale * samples[i % static_cast<size_t>(length)];
    return out;
}

singer::Tune plainTune(std::vector<singer::Note> notes)
{
    singer::Tune tune;
    tune.notes = std::move(notes);
    for (auto& note : tune.notes)
        note.attack = 0.01;
    tune.bend.scoopSemitones = 0.0;
    tune.bend.vibratoSemitones = 0.07;
    tune.bend.vibratoGrowSeconds = 0.0;
    tune.tailSeconds = 0.3;
    return tune;
}

singer::Tune testMelody()
{
    using singer::Consonant;
    using singer::Vowel;
    // An S takes 110 ms and a hush of 30 ms follows it: such syllables are 140 ms longer
    // than their vowels.
    const auto afterS = [](singer::Note note)
    {
        note.consonant = Consonant::s;
        note.hush = 0.03;
        note.seconds += 0.14;
        return note;
    };
    auto afterBreath = singer::Note{174.61, 0.55, 0.40, 0.075, Vowel::a};
    afterBreath.breath = true;
    return plainTune({{196.0, 0.45, 0.15, 0.09, Vowel::a},
                      afterS({220.0, 0.40, 0.09, 0.10, Vowel::e}),
                      {246.94, 0.50, 0.18, 0.16, Vowel::i},
                      afterS({293.66, 0.40, 0.09, 0.11, Vowel::o}),
                      {261.63, 0.45, 0.20, 0.12, Vowel::u},
                      afterS({392.0, 0.40, 0.09, 0.15, Vowel::e}),
                      afterBreath});
}

namespace
{
std::vector<float> toFloats(const std::vector<double>& samples, double gain)
{
    std::vector<float> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<float>(gain * samples[i]);
    return out;
}
} // namespace

std::vector<NamedSound> unpitchedSounds(int numSamples, double sampleRate, unsigned seed)
{
    // The shared source is seeded apart from the white noise. A braced list evaluates in the
    // written order, so the calls given that source run as listed.
    singer::NoiseSource noise(seed + 1);
    return {{"white noise", whiteNoise(numSamples, 0.3f, seed)},
            {"breath", toFloats(singer::breath(numSamples, sampleRate, noise), 1.0)},
            {"quiet breath", toFloats(singer::breath(numSamples, sampleRate, noise), 1.0 / 6.0)},
            {"hiss", toFloats(singer::hiss(numSamples, noise), 0.1)}};
}

std::vector<float> sustainedVowel(double pitch, double sampleRate, int numSamples, float amplitude)
{
    VowelVoice voice(sampleRate);
    std::vector<double> raw(static_cast<size_t>(numSamples));
    for (auto& sample : raw)
        sample = voice.next(pitch);
    return normalised(raw, amplitude);
}

juce::AudioBuffer<float> toBuffer(const std::vector<float>& mono, int numChannels)
{
    juce::AudioBuffer<float> buffer(numChannels, static_cast<int>(mono.size()));
    for (int channel = 0; channel < numChannels; ++channel)
        buffer.copyFrom(channel, 0, mono.data(), static_cast<int>(mono.size()));
    return buffer;
}

float peak(const float* samples, int n)
{
    // Starting at 0 means an empty range gives 0.
    float largest = 0.0f;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(samples[i]));
    return largest;
}

double rms(const float* samples, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
    // An empty range gives 0 rather than dividing by zero.
    return n > 0 ? std::sqrt(sum / n) : 0.0;
}
} // namespace trillix::test
