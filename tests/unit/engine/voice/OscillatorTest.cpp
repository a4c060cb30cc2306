/*
 * Tests pin down an oscillator whose phase is a 32-bit fraction of a cycle, advanced by step() on
 * each next() call. They cover how hertz become a step and are clamped, how setPhase01 wraps any
 * phase into range, the square's shape with its corrected edges, behaviour when unset or moved,
 * and how far the edge correction lowers aliases.
 */
#include "engine/voice/Oscillator.h"
#include "support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using tova::Oscillator;

// One full cycle in phase units, 2^32, so a 32-bit phase wraps once per period.
constexpr double cycle = 4294967296.0;

Oscillator at(double hz, double sampleRate)
{
    Oscillator oscillator;
    oscillator.setSampleRate(sampleRate);
    oscillator.setFrequency(hz);
    return oscillator;
}

std::vector<float> render(Oscillator& oscillator, int n)
{
    std::vector<float> out(static_cast<std::size_t>(n));
    for (auto& sample : out)
        sample = oscillator.next();
    return out;
}

TEST(Oscillator, StepIsTheFrequencyAsAFractionOfTheCycle)
{
    struct Case
    {
        double hz, sampleRate;
        std::uint32_t step;
    };
    // Each step is floor(hz * 2^32 / rate): 1000 Hz at 48 kHz gives 89478485.33, kept as 89478485.
    // A rate of 0 yields the same step as 110 Hz at 44.1 kHz, and 21600 Hz is 0.45 of 48 kHz.
    for (const auto& c : {Case{1000.0, 48000.0, 89478485u}, Case{440.0, 44100.0, 42852281u},
                          Case{110.0, 0.0, 10713070u}, Case{21600.0, 48000.0, 1932735283u}})
    {
        const auto oscillator = at(c.hz, c.sampleRate);
        EXPECT_EQ(oscillator.step(), c.step) << c.hz << " Hz at " << c.sampleRate;
    }
}

TEST(Oscillator, SquareAt1kHzHasFlatHalvesAndSmoothedEdges)
{
    auto oscillator = at(1000.0, 48000.0);
    const auto out = render(oscillator, 48 * 20);

    // At 1 kHz a period is exactly 48 samples; samples 0 and 24 fall on the rising and falling
    // edges, so their sign is left unchecked.
    for (int period = 0; period < 20; ++period)
    {
        int high = 0, low = 0, edge = 0;
        double sum = 0.0;
        for (int i = 0; i < 48; ++i)
        {
            const auto v = out[static_cast<std::size_t>(period * 48 + i)];
            sum += static_cast<double>(v);
            if (v == 1.0f)
                ++high;
            else if (v == -1.0f)
                ++low;
            else
                ++edge;
            const auto expectedSign = i < 24 ? 1.0f : -1.0f;
            if (i != 0 && i != 24)
            {
                EXPECT_EQ(std::copysign(1.0f, v), expectedSign) << "sample " << i << " of period " << period;
            }
        }
        // 24 samples each way, the crossing samples take the edge correction.
        EXPECT_EQ(high, 23);
        EXPECT_EQ(low, 23);
        EXPECT_EQ(edge, 2);
        EXPECT_NEAR(sum / 48.0, 0.0, 1e-3) << "no DC offset at 50 % width";
    }
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[24], 0.0f, 1e-5f);
}

TEST(Oscillator, FrequencyIsClampedToTheUsableRange)
{
    struct Case
    {
        double asked, sampleRate, kept;
    };
    // Asked frequencies are held between 0.01 Hz and 0.45 of the sample rate: 21600 Hz at 48 kHz,
    // 19845 Hz at 44.1 kHz.
    for (const auto& c :
         {Case{0.0, 48000.0, 0.01}, Case{-5.0, 48000.0, 0.01}, Case{30000.0, 48000.0, 21600.0},
          Case{30000.0, 44100.0, 19845.0}, Case{440.0, 48000.0, 440.0}})
    {
        const auto oscillator = at(c.asked, c.sampleRate);
        EXPECT_NEAR(oscillator.frequency(), c.kept, 1e-9) << c.asked << " Hz at " << c.sampleRate;
        EXPECT_EQ(oscillator.step(), static_cast<std::uint32_t>(std::floor(c.kept * cycle / c.sampleRate)));
    }
}

TEST(Oscillator, PhaseKeepsOnlyTheFractionOfACycle)
{
    struct Case
    {
        double phase;
        std::uint32_t units;
    };
    // Only the fraction is kept: 1.25 becomes a quarter cycle, -0.25 three quarters, and a tiny
    // negative phase lands on the last unit before the wrap rather than on zero.
    for (const auto& c : {Case{0.0, 0u}, Case{0.5, 0x80000000u}, Case{1.25, 0x40000000u},
                          Case{-0.25, 0xc0000000u}, Case{3.0, 0u}, Case{-1e-20, 0xffffffffu}})
    {
        Oscillator oscillator;
        oscillator.setPhase01(c.phase);
        EXPECT_EQ(oscillator.phase(), c.units) << c.phase;
    }
}

TEST(Oscillator, UnsetOscillatorHoldsPlusOne)
{
    Oscillator oscillator;
    // With no rate or frequency set the step is zero, so the phase never reaches an edge and the
    // output stays at +1.
    EXPECT_EQ(oscillator.step(), 0u);
    for (const auto v : render(oscillator, 1000))
        ASSERT_EQ(v, 1.0f);
}

TEST(Oscillator, MovedOscillatorKeepsItsPhaseAndPitch)
{
    auto original = at(1000.0, 48000.0);
    render(original, 10);
    const auto phase = original.phase();

    Oscillator moved(std::move(original));
    EXPECT_EQ(moved.phase(), phase);
    EXPECT_EQ(moved.step(), 89478485u);

    Oscillator assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.phase(), phase);
    // Ten samples into a 48-sample period the phase is in the high half, so the next sample is +1.
    EXPECT_EQ(assigned.next(), 1.0f);
}

// The edge correction is what keeps a high square clean: the mirrored images of its upper
// harmonics fall between the true harmonics and must stay far below a naive square's.
TEST(Oscillator, EdgeCorrectionSuppressesAliases)
{
    constexpr double sampleRate = 48000.0;
    constexpr double hz = 2900.0;
    constexpr int n = 48000;
    auto oscillator = at(hz, sampleRate);
    const auto corrected = render(oscillator, n);

    std::vector<float> naive(static_cast<std::size_t>(n));
    // Reference square with a hard step at half a cycle and no edge correction.
    for (int i = 0; i < n; ++i)
        naive[static_cast<std::size_t>(i)] = std::fmod(hz * i / sampleRate, 1.0) < 0.5 ? 1.0f : -1.0f;

    // Harmonics 17 and 15 fold back to 1300 Hz and 4500 Hz.
    for (const double alias : {1300.0, 4500.0})
    {
        // Harmonic 17 sits at 49300 Hz and folds to 49300 - 48000; harmonic 15 at 43500 Hz folds
        // to 48000 - 43500.
        const auto correctedLevel = trillix::test::toneLevel(corrected.data(), n, alias, sampleRate);
        const auto naiveLevel = trillix::test::toneLevel(naive.data(), n, alias, sampleRate);
        EXPECT_LT(20.0 * std::log10(correctedLevel / naiveLevel), -30.0) << alias << " Hz";
    }
    const auto fundamental = trillix::test::toneLevel(corrected.data(), n, hz, sampleRate);
    // A full-scale square's fundamental has amplitude 4/pi, about 1.27.
    EXPECT_NEAR(fundamental, 4.0 / 3.141592653589793, 0.1);
}
} // namespace
