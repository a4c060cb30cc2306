#include "engine/voice/ChipVoice.h"
#include "support/AudioAnalysis.h"
#include "support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using tova::ChipVoice;

constexpr double sampleRate = 48000.0;
constexpr int block = 64;

struct VoiceRun
{
    std::vector<float> out;
    std::vector<float> match; // loudness match after each block
    std::vector<float> pitch; // tracked pitch after each block

    float matchAt(int sample) const { return match[static_cast<std::size_t>(sample / block)]; }
};

// Runs a prepared voice over whole blocks as the engine does: source, pitch input and
// envelope input.
VoiceRun run(ChipVoice& voice, const std::vector<float>& source, const std::vector<float>& pitchInput,
             const std::vector<float>& envelopeInput, int octaveShift = 0)
{
    VoiceRun result;
    result.out.resize(source.size());
    for (std::size_t start = 0; start + block <= source.size(); start += block)
    {
        voice.process(source.data() + start, result.out.data() + start, block, octaveShift,
                      pitchInput.data() + start, envelopeInput.data() + start);
        result.match.push_back(voice.getLoudnessMatch());
        result.pitch.push_back(voice.getCurrentPitch());
    }
    return result;
}

VoiceRun run(const std::vector<float>& input, int octaveShift = 0, double rate = sampleRate)
{
    ChipVoice voice;
    voice.prepare(rate, block);
    return run(voice, input, input, input, octaveShift);
}

std::vector<float> scaled(std::vector<float> signal, float gain)
{
    for (auto& x : signal)
        x *= gain;
    return signal;
}

TEST(ChipVoice, UnpitchedInputLeavesOnlyTheHighPassedSource)
{
    for (const auto& c : trillix::test::unpitchedSounds(96000, sampleRate, 11))
    {
        const auto result = run(c.samples);

        juce::dsp::StateVariableTPTFilter<float> highPass;
        highPass.setType(juce::dsp::StateVariableTPTFilterType::highpass);
        highPass.setCutoffFrequency(4000.0f);
        highPass.prepare({sampleRate, static_cast<juce::uint32>(block), 1});
        float largestDifference = 0.0f;
        for (std::size_t i = 0; i < c.samples.size(); ++i)
        {
            const auto expected = 0.3f * highPass.processSample(0, c.samples[i]);
            largestDifference = std::max(largestDifference, std::abs(result.out[i] - expected));
        }
        EXPECT_LT(largestDifference, 1e-6f) << c.name << ": no square at all";
        for (const auto hz : result.pitch)
            ASSERT_EQ(hz, 0.0f) << c.name;
    }
}

TEST(ChipVoice, ClarityGateOpensBetween075And085)
{
    struct Case
    {
        float hz, clarity, gate;
    };
    for (const auto& c : {Case{200.0f, 0.8f, 0.5f}, Case{200.0f, 0.85f, 1.0f}, Case{200.0f, 1.0f, 1.0f},
                          Case{200.0f, 0.75f, 0.0f}, Case{200.0f, 0.6f, 0.0f}, Case{200.0f, 0.775f, 0.25f},
                          Case{0.0f, 1.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f}})
    {
        EXPECT_NEAR(ChipVoice::clarityGateTarget(c.hz, c.clarity), c.gate, 1e-5f)
            << c.hz << " Hz, " << c.clarity;
    }
}

TEST(ChipVoice, OctaveShiftMovesTheSquareByWholeOctaves)
{
    struct Case
    {
        double inputHz;
        int shift;
        double expectedHz, rate;
    };
    for (const auto& c :
         {Case{440.0, 1, 880.0, 48000.0}, Case{60.0, -1, 30.0, 48000.0}, Case{220.0, 0, 220.0, 48000.0},
          Case{300.0, -1, 150.0, 48000.0}, Case{300.0, 2, 600.0, 48000.0}, Case{440.0, 1, 880.0, 44100.0},
          Case{110.0, -1, 55.0, 96000.0}})
    {
        // One second of tone; analysed in its second half, long after the lock and fade-in.
        const auto second = static_cast<int>(c.rate);
        const auto input =
            trillix::test::toneBurst(c.inputHz, c.rate, second / 10, second, second / 10, 0.3f);
        const auto result = run(input, c.shift, c.rate);
        const auto* middle = result.out.data() + second / 10 + second / 2;
        // The search spans more than an octave either way, so an octave error would show.
        const auto measured =
            trillix::test::fundamentalOf(middle, second / 5, c.rate, c.expectedHz / 2.5, c.expectedHz * 2.5);
        EXPECT_NEAR(measured / c.expectedHz, 1.0, 0.005)
            << c.inputHz << " Hz, shift " << c.shift << " at " << c.rate;
        EXPECT_GT(trillix::test::rms(middle, second / 5), 0.05) << c.inputHz << " Hz at " << c.rate;
    }
}

// The enveloped square is matched to the source's loudness: a source 10 dB louder ends with a
// match 10 dB higher, and a difference beyond 24 dB is held at 24 dB.
TEST(ChipVoice, LoudnessMatchFollowsTheSourceWithinItsLimits)
{
    const auto tone = trillix::test::toneBurst(200.0, sampleRate, 4800, 48000, 4800, 0.2f);
    const auto matchWithSourceAt = [&tone](float gainDb)
    {
        ChipVoice voice;
        voice.prepare(sampleRate, block);
        const auto result = run(voice, scaled(tone, std::pow(10.0f, gainDb / 20.0f)), tone, tone);
        return result.matchAt(4800 + 40000);
    };

    const auto base = matchWithSourceAt(0.0f);
    EXPECT_GT(base, 0.5f);
    EXPECT_LT(base, 2.0f);
    EXPECT_NEAR(20.0f * std::log10(matchWithSourceAt(10.0f) / base), 10.0f, 0.2f);
    EXPECT_NEAR(20.0f * std::log10(matchWithSourceAt(-10.0f) / base), -10.0f, 0.2f);
    EXPECT_FLOAT_EQ(matchWithSourceAt(40.0f), ChipVoice::highestMatch);
    EXPECT_FLOAT_EQ(matchWithSourceAt(-40.0f), ChipVoice::lowestMatch);
}

TEST(ChipVoice, LoudnessMatchFreezesOnASilentSource)
{
    const auto tone = trillix::test::toneBurst(200.0, sampleRate, 4800, 48000, 4800, 0.2f);
    ChipVoice voice;
    voice.prepare(sampleRate, block);
    const auto result = run(voice, std::vector<float>(tone.size(), 0.0f), tone, tone);
    for (const auto m : result.match)
        ASSERT_EQ(m, 1.0f);
    EXPECT_GT(trillix::test::rms(result.out.data() + 24000, 9600), 0.05) << "the voice still sounds";
}

// The match adapts only once a note has been voiced for 60 ms and then looks back over that
// note alone: a new note starts with the previous note's match, then glides to its own.
TEST(ChipVoice, NewNoteStartsWithThePreviousMatch)
{
    const int gap = 9600, length = 96000;
    auto pitchInput = trillix::test::toneBurst(200.0, sampleRate, gap, length, gap, 0.2f);
    const auto second = trillix::test::toneBurst(200.0, sampleRate, 0, length, 0, 0.2f);
    pitchInput.insert(pitchInput.end(), second.begin(), second.end());
    const int secondStart = 2 * gap + length;

    // The source is 10 dB louder in the first note than in the second.
    auto source = pitchInput;
    for (int i = 0; i < gap + length; ++i)
        source[static_cast<std::size_t>(i)] *= std::pow(10.0f, 0.5f);

    ChipVoice voice;
    voice.prepare(sampleRate, block);
    const auto result = run(voice, source, pitchInput, pitchInput);

    const auto firstNoteMatch = result.matchAt(gap + length - 4800);
    std::size_t lockBlock = static_cast<std::size_t>(secondStart / block);
    while (lockBlock < result.pitch.size() && result.pitch[lockBlock] == 0.0f)
        ++lockBlock;
    ASSERT_LT(lockBlock, result.pitch.size());
    const int lock = static_cast<int>(lockBlock) * block;

    // Frozen through the pause and the first 50 ms of the voiced note.
    const auto carried = result.matchAt(secondStart);
    EXPECT_NEAR(20.0f * std::log10(carried / firstNoteMatch), 0.0f, 0.5f);
    EXPECT_EQ(result.matchAt(lock + 2400), carried);
    const auto settled = result.matchAt(secondStart + length - 4800);
    EXPECT_NEAR(20.0f * std::log10(firstNoteMatch / settled), 10.0f, 0.3f);
}
} // namespace

// With LIVE off the voice holds a note's last pitch for half the tracker's window (one
// period of 60 Hz, 800 samples) after the tracker lets it go, so a vowel's fading tail keeps
// its square. On a note that stops dead the square then ends after the note, by no more
// than that hold and a block, and never before it; with LIVE on nothing is held.
TEST(ChipVoice, WithLookAheadTheSquareHoldsToTheNotesEnd)
{
    constexpr int lookAhead = 2880;
    for (const auto hz : {110.0, 220.0, 440.0})
    {
        const int start = 9600, length = 24000;
        const auto pitchInput = trillix::test::toneBurst(hz, sampleRate, start, length, 24000, 0.3f);
        std::vector<float> source(pitchInput.size(), 0.0f);
        std::copy(pitchInput.begin(), pitchInput.end() - lookAhead, source.begin() + lookAhead);

        ChipVoice voice;
        voice.prepare(sampleRate, block);
        voice.setLookAhead(lookAhead);
        const auto result = run(voice, source, pitchInput, source);
        int lastPitched = -1;
        for (std::size_t b = 0; b < result.pitch.size(); ++b)
            if (result.pitch[b] > 0.0f)
                lastPitched = static_cast<int>(b + 1) * block;
        const auto overhang = lastPitched - (start + length + lookAhead);
        EXPECT_GE(overhang, 0) << hz << " Hz";
        EXPECT_LE(overhang, 800 + block) << hz << " Hz";
    }
}

namespace
{
// With LIVE off the voice plays each pitch when the source reaches the moment it was sung: the
// pitch it plays matches the glide's own formula at the source's position. The tracker reports a
// glide 10 ms (at 300 Hz) to 17 ms (at 80 Hz) late and the voice allows 12 ms for that, in whole
// blocks: it lands within 6 ms. With LIVE on it carries the pitch on along its glide by as much,
// so it lands as close to where the source sings now (without that it trails by 10 to 16 ms).
TEST(ChipVoice, AGlideIsPlayedWhereTheSourceSingsIt)
{
    constexpr int samplesPerMs = 48;
    for (const auto lookAhead : {2880, 0})
        for (const auto toHz : {80.0, 320.0})
        {
            const int onset = 4800, length = 48000;
            const auto g = trillix::test::glide(160.0, toHz, sampleRate, onset, length);
            std::vector<float> source(g.signal.size(), 0.0f);
            std::copy(g.signal.begin(), g.signal.end() - lookAhead, source.begin() + lookAhead);

            ChipVoice voice;
            voice.prepare(sampleRate, block);
            voice.setLookAhead(lookAhead);
            const auto played = run(voice, source, g.signal, source).pitch;

            // The lag (whole ms, negative when early) that best explains what each block decided
            // (it plays from the block's end on) against what the source sings there.
            int bestLagMs = 0;
            double bestError = std::numeric_limits<double>::max();
            for (int lagMs = -30; lagMs <= 30; ++lagMs)
            {
                double error = 0.0;
                for (std::size_t b = 0; b < played.size(); ++b)
                {
                    const auto end = static_cast<int>(b + 1) * block;
                    if (end < onset + lookAhead + 9600 || end > onset + lookAhead + length - 2400 ||
                        played[b] <= 0.0f)
                        continue;
                    const auto sung =
                        g.pitch[static_cast<std::size_t>(end - lookAhead - lagMs * samplesPerMs)];
                    error += std::abs(std::log(static_cast<double>(played[b]) / sung));
                }
                if (error < bestError)
                {
                    bestError = error;
                    bestLagMs = lagMs;
                }
            }
            EXPECT_LE(std::abs(bestLagMs), 6)
                << "look-ahead " << lookAhead << ", 160 to " << toHz << " Hz: " << bestLagMs << " ms";
        }
}

// A vowel between two stretches of breath noise that keep the tracker's gate open: with LIVE
// off the square covers the vowel and not the breath around it. The tracker detects every hop
// (400 samples at 48 kHz), the voice allows for its lag within 6 ms (288 samples, as for a
// glide) and decides every block, so the square starts within that much of the vowel, and ends
// no later than the hold after a note (800 samples) and that much after it.
TEST(ChipVoice, WithLookAheadTheSquareLeavesTheBreathAroundAVowel)
{
    constexpr int lookAhead = 2880;
    constexpr int slack = 400 + 288 + block;
    for (const auto hz : {140.0, 280.0})
    {
        const int breath = 7200, vowel = 24000;
        const int vowelStart = 4800 + breath, vowelEnd = vowelStart + vowel;
        std::vector<float> pitchInput(static_cast<std::size_t>(vowelEnd + breath + 9600), 0.0f);
        const auto noise = trillix::test::unpitchedSounds(breath, sampleRate, 7)[1].samples;
        const auto sung = trillix::test::sustainedVowel(hz, sampleRate, vowel, 0.3f);
        std::copy(noise.begin(), noise.end(), pitchInput.begin() + 4800);
        std::copy(sung.begin(), sung.end(), pitchInput.begin() + vowelStart);
        std::copy(noise.begin(), noise.end(), pitchInput.begin() + vowelEnd);
        std::vector<float> source(pitchInput.size(), 0.0f);
        std::copy(pitchInput.begin(), pitchInput.end() - lookAhead, source.begin() + lookAhead);

        ChipVoice voice;
        voice.prepare(sampleRate, block);
        voice.setLookAhead(lookAhead);
        const auto played = run(voice, source, pitchInput, source).pitch;
        int first = -1, last = -1; // where the source is when the square starts and ends
        for (std::size_t b = 0; b < played.size(); ++b)
            if (played[b] > 0.0f)
            {
                last = static_cast<int>(b + 1) * block - lookAhead;
                first = first < 0 ? last : first;
            }
        EXPECT_GE(first, vowelStart - slack) << hz << " Hz";
        EXPECT_LE(first, vowelStart + slack) << hz << " Hz";
        EXPECT_GE(last, vowelEnd - slack) << hz << " Hz";
        EXPECT_LE(last, vowelEnd + 800 + slack) << hz << " Hz";
    }
}
} // namespace
