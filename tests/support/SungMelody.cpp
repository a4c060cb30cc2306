/*
 * Synthesises a deterministic sung melody along with its ground truth. singMelody lays the notes
 * one after another, each after its gap, adds any hiss or breath burst inside that gap, and
 * records the note, sibilant and breath spans. pitchAt then reads the expected pitch back from the
 * note spans. Noise comes from seeded sources through Biquad filters, and voiced notes from
 * vowelHarmonics summed by a recursion.
 */
#include "support/SungMelody.h"

#include "support/Signals.h"

#include "DemoPhrase.h"

#include <algorithm>
#include <cmath>

namespace trillix::test
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// A second-order filter from the well-known cookbook formulas, enough to colour noise.
class Biquad
{
public:
    static Biquad highPass(double hz, double sampleRate) { return design(hz, sampleRate, true); }
    static Biquad lowPass(double hz, double sampleRate) { return design(hz, sampleRate, false); }

    float operator()(float input)
    {
        const auto x = static_cast<double>(input);
        // This is direct form I: past inputs and outputs are kept, so each instance filters one
        // stream and holds its state between calls.
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }

private:
    static Biquad design(double hz, double sampleRate, bool high)
    {
        const auto w = twoPi * hz / sampleRate;
        // Q is 1/sqrt(2), and every coefficient is divided by a0 so the recursion needs no leading
        // term.
        const auto alpha = std::sin(w) / (2.0 * 0.7071067811865476);
        const auto c = std::cos(w);
        const auto a0 = 1.0 + alpha;
        Biquad f;
        f.b0 = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
        f.b1 = (high ? -(1.0 + c) : (1.0 - c)) / a0;
        f.b2 = f.b0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }

    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// A raised-cosine fade from 0 to 1 over 'length' samples.
float fade(int position, int length)
{
    // This is tested first, so a zero length gives 1 at position 0 and no fade.
    if (position >= length)
        return 1.0f;
    if (position <= 0)
        return 0.0f;
    // Halfway through the length the gain is 0.5.
    return static_cast<float>(0.5 - 0.5 * std::cos(3.141592653589793 * position / length));
}

// A sung vowel: harmonics falling at 9 dB per octave, lifted by two formants.
std::vector<double> vowelHarmonics(double hz, double sampleRate)
{
    std::vector<double> amplitudes;
    double sum = 0.0;
    // The loop stops at 40 harmonics, or before 0.45 of the rate with 1% headroom: 220 Hz at 48
    // kHz would allow 97, so 40 are used.
    for (int k = 1; k <= 40 && k * hz * 1.01 < 0.45 * sampleRate; ++k)
    {
        const auto f = k * hz;
        // Gaussian bumps centred at 700 and 1150 Hz raise the harmonics near them above the k^-1.5
        // slope.
        const auto formants = 1.0 + 2.0 * std::exp(-std::pow((f - 700.0) / 250.0, 2.0)) +
                              1.2 * std::exp(-std::pow((f - 1150.0) / 300.0, 2.0));
        amplitudes.push_back(std::pow(k, -1.5) * formants);
        sum += amplitudes.back();
    }
    for (auto& a : amplitudes)
        a /= sum; // the peak can never exceed 1
    return amplitudes;
}

// The filters arrive by value, so each call starts from fresh filter state.
std::vector<float> colouredNoise(int numSamples, float amplitude, std::uint32_t seed, Biquad first,
                                 Biquad second)
{
    render::NoiseSource noise(seed);
    std::vector<float> out(static_cast<std::size_t>(numSamples));
    for (auto& sample : out)
        sample = amplitude * second(first(static_cast<float>(noise.next())));
    return out;
}
} // namespace

std::vector<float> breath(int numSamples, double sampleRate, float amplitude, std::uint32_t seed)
{
    // Two identical sections in series steepen the slope beyond what one section gives.
    return colouredNoise(numSamples, amplitude, seed, Biquad::lowPass(1500.0, sampleRate),
                         Biquad::lowPass(1500.0, sampleRate));
}

std::vector<float> hiss(int numSamples, double sampleRate, float amplitude, std::uint32_t seed)
{
    return colouredNoise(numSamples, amplitude, seed, Biquad::highPass(4500.0, sampleRate),
                         Biquad::highPass(4500.0, sampleRate));
}

std::vector<NamedSound> unpitchedSounds(int numSamples, double sampleRate, std::uint32_t seed)
{
    // Each sound is seeded differently, from seed to seed + 3.
    return {{"white noise", whiteNoise(numSamples, 0.3f, seed)},
            {"breath", breath(numSamples, sampleRate, 0.3f, seed + 1)},
            {"quiet breath", breath(numSamples, sampleRate, 0.05f, seed + 2)},
            {"hiss", hiss(numSamples, sampleRate, 0.3f, seed + 3)}};
}

double SungMelody::pitchAt(int sample) const
{
    // This is a linear search over the note spans. t counts from the note's start, as in the
    // synthesis loop, so the vibrato phase matches.
    for (const auto& note : notes)
        if (sample >= note.start && sample < note.end)
        {
            const auto t = static_cast<double>(sample - note.start) / sampleRate;
            return note.hz * (1.0 + vibratoDepth * std::sin(twoPi * vibratoHz * t));
        }
    return 0.0;
}

std::vector<MelodyNote> defaultTune()
{
    // The fields are in order hz, seconds, gapBefore, sibilant, amplitude; attack keeps its 20 ms
    // default.
    MelodyNote afterBreath{174.61, 0.55, 0.40, false, 0.25f};
    afterBreath.breath = true;
    return {{196.0, 0.45, 0.15, false, 0.25f},
            {220.0, 0.40, 0.20, true, 0.22f},
            {246.94, 0.50, 0.18, false, 0.28f},
            {293.66, 0.40, 0.22, true, 0.24f},
            {261.63, 0.45, 0.20, false, 0.2f},
            {392.0, 0.40, 0.25, true, 0.26f},
            afterBreath};
}

SungMelody singMelody(const std::vector<MelodyNote>& tune, double sampleRate, double tailSeconds,
                      std::uint32_t seed)
{
    SungMelody melody;
    melody.sampleRate = sampleRate;
    const auto toSamples = [sampleRate](double seconds)
    { return static_cast<int>(std::lround(seconds * sampleRate)); };

    // Each duration is rounded on its own, exactly as the positions are below, so the last note
    // plus the tail fits the buffer.
    int length = toSamples(tailSeconds);
    for (const auto& note : tune)
        length += toSamples(note.gapBefore) + toSamples(note.seconds);
    melody.samples.assign(static_cast<std::size_t>(length), 0.0f);

    const int burstFade = toSamples(0.02);
    const int release = toSamples(0.05);
    const int sibilantLength = toSamples(0.08);
    const int sibilantLead = toSamples(0.03);
    const int breathLength = toSamples(0.2);
    const int breathLead = toSamples(0.06);
    int position = 0;
    std::uint32_t noiseSeed = seed;

    for (const auto& note : tune)
    {
        const auto start = position + toSamples(note.gapBefore);
        const auto voiced = toSamples(note.seconds);

        const auto addBurst =
            [&](const std::vector<float>& burst, int end, std::vector<SungMelody::Span>& spans)
        {
            // A burst ends at the given end, and its start is cut if it would reach back past the
            // previous note's end.
            const auto begin = std::max(position, end - static_cast<int>(burst.size()));
            for (int i = begin; i < end; ++i)
                melody.samples[static_cast<std::size_t>(i)] += burst[static_cast<std::size_t>(i - begin)] *
                                                               fade(i - begin, burstFade) *
                                                               fade(end - i, burstFade);
            spans.push_back({begin, end, 0.0});
        };
        // At 48 kHz a 3840-sample hiss ends 1440 samples before the note. Seeds are
        // pre-incremented, so the first burst uses seed + 1.
        if (note.sibilant)
            addBurst(hiss(sibilantLength, sampleRate, 0.12f, ++noiseSeed),
                     std::max(position, start - sibilantLead), melody.sibilants);
        if (note.breath)
            addBurst(breath(breathLength, sampleRate, 0.3f, ++noiseSeed),
                     std::max(position, start - breathLead), melody.breaths);

        // Harmonics by the Chebyshev recursion sin(k p) = 2 cos(p) sin((k - 1) p) - sin((k - 2) p).
        const auto harmonics = vowelHarmonics(note.hz, sampleRate);
        const auto attack = toSamples(note.attack);
        double phase = 0.0;
        for (int i = 0; i < voiced; ++i)
        {
            const auto t = static_cast<double>(i) / sampleRate;
            const auto hz = note.hz * (1.0 + melody.vibratoDepth * std::sin(twoPi * melody.vibratoHz * t));
            // previous starts at sin(0) = 0, so the first step yields sin(2p); one cosine and one
            // sine per sample serve all the harmonics.
            const auto twoCos = 2.0 * std::cos(phase);
            double previous = 0.0;
            double current = std::sin(phase);
            double sum = 0.0;
            for (const auto a : harmonics)
            {
                sum += a * current;
                const auto next = twoCos * current - previous;
                previous = current;
                current = next;
            }
            // The note fades in over the attack and out over the last 50 ms.
            const auto envelope = fade(i, attack) * fade(voiced - i, release);
            melody.samples[static_cast<std::size_t>(start + i)] +=
                note.amplitude * envelope * static_cast<float>(sum);
            // The frequency of this sample sets the next step; wrapping the phase keeps it precise
            // over long notes.
            phase = std::fmod(phase + twoPi * hz / sampleRate, twoPi);
        }
        melody.notes.push_back({start, start + voiced, note.hz});
        // The next gap counts from the end of this note.
        position = start + voiced;
    }
    return melody;
}
} // namespace trillix::test
