/*
 * Checks the pure functions that turn the CRUNCH control and an era type into a crusher bit depth
 * and rate, normalised crusher parameters, two filter cutoffs and a level trim. Each test runs a
 * table of cases through one function and compares the result with worked values, within a
 * tolerance chosen per case. Crunch and type values outside their ranges are mixed into the
 * tables, so the results for those inputs are pinned down too.
 */
#include "engine/Voicing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace tova::voicing;

TEST(Voicing, CrunchMovesBitsLinearlyAndTheRateGeometrically)
{
    struct Case
    {
        int type;
        float crunch;
        float bits;
        float rate;
        float rateTolerance;
    };
    for (const auto& c :
         {// The ends agree for every era, and CRUNCH 0.5 is each era's own setting, exactly.
          // Bits move in a straight line from 12 at CRUNCH 0, through the era's own value at 0.5,
          // to 4 at 1. So HOME 8-BIT at 0.25 is (12 + 5) / 2 = 8.5, and at 0.85 it is 5 - 0.7 × (5
          // - 4) = 4.3.
          Case{handheld, 0.0f, 12.0f, 32000.0f, 0.0f}, Case{home8Bit, 0.0f, 12.0f, 32000.0f, 0.0f},
          Case{era16Bit, 0.0f, 12.0f, 32000.0f, 0.0f}, Case{handheld, 1.0f, 4.0f, 8000.0f, 0.0f},
          Case{home8Bit, 1.0f, 4.0f, 8000.0f, 0.0f}, Case{era16Bit, 1.0f, 4.0f, 8000.0f, 0.0f},
          Case{handheld, 0.5f, 4.0f, 16000.0f, 0.0f}, Case{home8Bit, 0.5f, 5.0f, 11025.0f, 0.0f},
          Case{era16Bit, 0.5f, 8.0f, 32000.0f, 0.0f},
          // In between.
          Case{home8Bit, 0.25f, 8.5f, 18783.0f, 0.5f}, Case{home8Bit, 0.85f, 4.3f, 8808.0f, 0.5f},
          Case{era16Bit, 0.7f, 6.4f, 18379.0f, 0.5f}, Case{era16Bit, 0.25f, 10.0f, 32000.0f, 0.01f},
          // Out of range: type 5 is 16-BIT ERA, a negative type HANDHELD, CRUNCH 1.3 is 1.
          Case{5, 0.7f, 6.4f, 18379.0f, 0.5f}, Case{-1, 0.5f, 4.0f, 16000.0f, 0.0f},
          Case{home8Bit, 1.3f, 4.0f, 8000.0f, 0.0f}, Case{home8Bit, -0.2f, 12.0f, 32000.0f, 0.0f}})
    {
        // Rates run geometrically between the same points. HOME 8-BIT at 0.25 gives sqrt(32000 ×
        // 11025) ≈ 18783 Hz, and 16-BIT ERA at 0.7 gives 32000 × (8000 / 32000)^0.4 ≈ 18379 Hz.
        const auto depth = depthFor(c.crunch, c.type);
        EXPECT_NEAR(depth.bits, c.bits, 1e-5f) << c.type << " @ " << c.crunch;
        // A zero tolerance demands the end rates and the midpoint rates exactly, not just closely.
        EXPECT_NEAR(depth.rate, c.rate, c.rateTolerance) << c.type << " @ " << c.crunch;
    }
}

// The bit cases fit (rounded bits - 2) / 15, clamped to 0..1. For example, 12 bits gives 10/15 =
// 0.6667, 6.5 rounds to 6 and gives 0.2667, 8.5 rounds to 8 and gives 0.4, and 1 and 30 bits clamp
// to 0 and 1.
TEST(Voicing, CrusherParameters)
{
    struct Case
    {
        float value;
        float parameter;
    };
    // Every rate at or above 44100 Hz gives 1; the other rates are checked to four decimals.
    for (const auto& c :
         {Case{32000.0f, 0.8986f}, Case{16000.0f, 0.7132f}, Case{11025.0f, 0.6300f}, Case{8000.0f, 0.5661f},
          Case{44100.0f, 1.0f}, Case{96000.0f, 1.0f}, Case{50.0f, 0.1314f}})
        EXPECT_NEAR(rateParameter(c.value), c.parameter, 1e-4f) << c.value << " Hz";

    // Bits are rounded to the nearest integer, ties to even.
    for (const auto& c :
         {Case{12.0f, 0.6667f}, Case{8.0f, 0.4f}, Case{5.0f, 0.2f}, Case{4.0f, 0.1333f}, Case{8.5f, 0.4f},
          Case{4.5f, 0.1333f}, Case{6.5f, 0.2667f}, Case{4.3f, 0.1333f}, Case{1.0f, 0.0f}, Case{30.0f, 1.0f}})
        EXPECT_NEAR(depthParameter(c.value), c.parameter, 1e-4f) << c.value << " bits";
}

TEST(Voicing, FilterCutoffs)
{
    struct Case
    {
        float rate;
        double sampleRate;
        int type;
        float antiAlias;
        float echoTone;
    };
    // The expected anti-alias cutoffs fit 0.59 of the crusher rate, capped at 0.45 of the host
    // rate and at 20 kHz. So 32000 Hz at a 48 kHz host rate gives 18880, the same rate at 16 kHz
    // hits the cap at 7200, and 44100 Hz at 96 kHz stops at 20000.
    for (const auto& c :
         {Case{32000.0f, 48000.0, handheld, 18880.0f, 18880.0f},
          Case{32000.0f, 48000.0, era16Bit, 18880.0f, 3500.0f},
          Case{16000.0f, 48000.0, handheld, 9440.0f, 9440.0f},
          Case{11025.0f, 48000.0, home8Bit, 6504.75f, 6504.75f},
          Case{8000.0f, 48000.0, era16Bit, 4720.0f, 3500.0f},
          Case{32000.0f, 16000.0, home8Bit, 7200.0f, 7200.0f},
          Case{32000.0f, 96000.0, home8Bit, 18880.0f, 18880.0f},
          Case{5000.0f, 48000.0, era16Bit, 2950.0f, 2950.0f}, Case{44100.0f, 96000.0, 7, 20000.0f, 3500.0f}})
    {
        const auto antiAlias = antiAliasCutoff(c.rate, c.sampleRate);
        EXPECT_FLOAT_EQ(antiAlias, c.antiAlias) << c.rate << " at " << c.sampleRate;
        // The echo tone takes the computed anti-alias cutoff as its input. It stays equal to that
        // cutoff except for 16-BIT ERA and type 7, where it is held at 3500 Hz; at a 5000 Hz rate
        // the cutoff of 2950 is already below that limit.
        EXPECT_FLOAT_EQ(echoToneCutoff(antiAlias, c.type), c.echoTone) << c.rate << " era " << c.type;
    }
}

TEST(Voicing, LevelTrimInterpolatesTheTable)
{
    struct Case
    {
        int type;
        float crunch;
        float decibels;
    };
    for (const auto& c :
         {Case{handheld, 0.75f, 12.15f}, Case{home8Bit, 0.1f, 0.384f}, Case{handheld, 0.0f, 12.68f},
          Case{handheld, 1.0f, 12.51f}, Case{era16Bit, 0.5f, 0.32f}, Case{home8Bit, 0.625f, 0.26f},
          Case{era16Bit, 1.3f, 0.17f}, Case{9, 0.875f, 0.33f}})
    {
        // The expected trims are points interpolated from a table. CRUNCH 1.3 and type 9 lie
        // outside the ranges used in the other cases, yet they must still give the listed values.
        EXPECT_NEAR(levelTrimDecibels(c.crunch, c.type), c.decibels, 1e-5f) << c.type << " @ " << c.crunch;
        // The gain must be the decibel trim turned into amplitude, 10^(dB/20); for example, 12.15
        // dB gives about 4.05.
        EXPECT_NEAR(levelTrimGain(c.crunch, c.type), std::pow(10.0f, c.decibels / 20.0f), 1e-5f);
    }
}
} // namespace
