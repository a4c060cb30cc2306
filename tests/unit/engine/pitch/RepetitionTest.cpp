#include "engine/pitch/Repetition.h"
#include "NoiseSource.h"
#include "Singer.h"
#include "UnvoicedSounds.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using tova::Repetition;
using trillix::singer::Vowel;

constexpr double sampleRate = 48000.0;
constexpr float rate = 48000.0f; // the same, as the tracker takes it
constexpr float lowestHz = 60.0f;
constexpr float period = 240.0f; // 200 Hz
constexpr double periodLength = 240.0;

Repetition hearing(const std::vector<float>& signal)
{
    Repetition repetition;
    repetition.prepare(rate, lowestHz);
    for (const auto x : signal)
        repetition.push(x);
    return repetition;
}

// A 200 Hz sine whose level falls by `dbPerPeriod` every period.
std::vector<float> decayingSine(int numSamples, double dbPerPeriod)
{
    std::vector<float> out;
    for (int i = 0; i < numSamples; ++i)
        out.push_back(static_cast<float>(0.5 * std::pow(10.0, -dbPerPeriod * i / periodLength / 20.0) *
                                         std::sin(2.0 * M_PI * i / periodLength)));
    return out;
}

// Worked by hand: a waveform that repeats exactly (whatever its level does from period to
// period, if it changes by one factor a period) correlates 1 with itself a period back. Where
// the newest span holds only part of the sound before it stopped, the correlation is the root
// of the part's share of the earlier span's energy. Independent noise correlates near 0
// (about 1/sqrt(span) for a span of 480 samples, at each of the 15 lags tried).
TEST(Repetition, MeasuresHowWellTheNewestSpanRepeatsAPeriodBack)
{
    auto stopped = trillix::test::sine(200.0, sampleRate, 4800);
    stopped.resize(stopped.size() + 240, 0.0f); // the newest span (two periods) half silent

    struct Case
    {
        const char* name;
        std::vector<float> signal;
        float periodSamples;
        int spread;
        float lowest, highest;
    };
    const std::vector<Case> cases{
        {"sine", trillix::test::sine(200.0, sampleRate, 4800), period, 1, 0.999f, 1.001f},
        {"sine, a period a sample long", trillix::test::sine(200.0, sampleRate, 4800), period + 0.6f, 1,
         0.999f, 1.001f},
        {"sine fading 12 dB a period", decayingSine(4800, 12.0), period, 1, 0.999f, 1.001f},
        {"half of the span silent", stopped, period, 1, 0.70f, 0.72f},
        {"white noise", trillix::test::whiteNoise(4800, 0.3f, 7), period, 7, 0.0f, 0.25f},
        {"silence", std::vector<float>(4800, 0.0f), period, 1, 0.0f, 0.0f},
        {"too little heard", trillix::test::sine(200.0, sampleRate, 700), period, 1, 0.0f, 0.0f},
        {"a period too short", trillix::test::sine(200.0, sampleRate, 4800), 1.5f, 1, 0.0f, 0.0f},
        {"a period too long", trillix::test::sine(200.0, sampleRate, 4800), 5000.0f, 1, 0.0f, 0.0f},
        {"no period", trillix::test::sine(200.0, sampleRate, 4800), std::numeric_limits<float>::quiet_NaN(),
         1, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        const auto measured = hearing(c.signal).at(c.periodSamples, c.spread);
        EXPECT_GE(measured, c.lowest) << c.name;
        EXPECT_LE(measured, c.highest) << c.name;
    }
}

// Worked by hand over whole periods of a sine: a level falling 3 dB a period falls 6 dB over
// the 10 ms (two periods); a sound that stopped halfway through the newest 10 ms kept half
// their energy (-3.01 dB).
TEST(Repetition, MeasuresHowFastTheLevelMoves)
{
    const auto infinity = std::numeric_limits<float>::infinity();
    auto stopped = trillix::test::sine(200.0, sampleRate, 4800);
    stopped.resize(stopped.size() + 240, 0.0f);
    auto started = std::vector<float>(4800, 0.0f);
    const auto tone = trillix::test::sine(200.0, sampleRate, 480);
    started.insert(started.end(), tone.begin(), tone.end());

    struct Case
    {
        const char* name;
        std::vector<float> signal;
        float expectedDb;
    };
    for (const auto& c : {Case{"steady", trillix::test::sine(200.0, sampleRate, 4800), 0.0f},
                          Case{"fading 3 dB a period", decayingSine(4800, 3.0), -6.0f},
                          Case{"stopped halfway", stopped, -3.0103f},
                          Case{"stopped", std::vector<float>(4800, 0.0f), -infinity},
                          Case{"started after silence", started, infinity},
                          Case{"too little heard", trillix::test::sine(200.0, sampleRate, 900), -infinity}})
    {
        const auto measured = hearing(c.signal).levelChangeDb();
        if (std::isinf(c.expectedDb))
            EXPECT_EQ(measured, c.expectedDb) << c.name;
        else
            EXPECT_NEAR(measured, c.expectedDb, 0.01f) << c.name;
    }
}

// The spread lets a gliding pitch be found off the period it was last measured at: a sine 10 %
// sharp (period 218.2) correlates cos(2 pi 20.8 / 218.2) = 0.83 at 239 samples, 1 at 218.
TEST(Repetition, FindsThePeriodWithinTheSpread)
{
    const auto repetition = hearing(trillix::test::sine(220.0, sampleRate, 4800));
    EXPECT_NEAR(repetition.at(period, 1), 0.83f, 0.01f);
    EXPECT_GT(repetition.at(period, 24), 0.999f);
}

// A bad sample is forgotten once it has left the compared spans.
TEST(Repetition, RecoversFromNonFiniteInput)
{
    for (const auto bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f})
    {
        auto signal = trillix::test::sine(200.0, sampleRate, 4800);
        signal[4700] = bad;
        Repetition repetition;
        repetition.prepare(rate, lowestHz);
        for (const auto x : signal)
            repetition.push(x);
        const auto during = repetition.at(period, 1);
        EXPECT_TRUE(std::isfinite(during) && during < 0.5f) << bad;
        for (const auto x : trillix::test::sine(200.0, sampleRate, 960))
            repetition.push(x);
        EXPECT_GT(repetition.at(period, 1), 0.999f) << bad;
    }
}

// The tracker's thresholds rest on these: sung vowels repeat at their period at 0.8 and more,
// breath reaches 0.4 at no period near any pitch a voice sings.
TEST(Repetition, VowelsRepeatAndBreathDoesNot)
{
    for (const auto vowel : {Vowel::a, Vowel::e, Vowel::i, Vowel::o, Vowel::u})
    {
        const auto sung =
            trillix::singer::sing(trillix::test::plainTune({{200.0, 0.3, 0.0, 0.3, vowel}}), sampleRate);
        const auto& note = sung.notes.front();
        const std::vector<float> held(sung.samples.begin(),
                                      sung.samples.begin() + (note.start + note.end) / 2);
        EXPECT_GE(hearing(held).at(period, 1), 0.8f) << "vowel " << static_cast<int>(vowel);
    }
    for (const unsigned seed : {1u, 5u, 9u})
    {
        trillix::singer::NoiseSource noise(seed);
        std::vector<float> breath;
        for (const auto x : trillix::singer::breath(9600, sampleRate, noise))
            breath.push_back(static_cast<float>(x));
        for (const auto hz : {80.0f, 150.0f, 200.0f, 300.0f})
        {
            const auto p = rate / hz;
            EXPECT_LT(hearing(breath).at(p, static_cast<int>(0.03f * p)), 0.4f)
                << "seed " << seed << " at " << hz;
        }
    }
}
} // namespace
