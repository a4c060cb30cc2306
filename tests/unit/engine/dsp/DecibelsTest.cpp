/*
 * Checks the table-driven conversion from decibels to gain and the fast base-2 logarithm against
 * the exact standard-library functions, including their behaviour at the table ends and on a zero
 * input.
 */
#include "engine/dsp/Decibels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(Decibels, GainTableValues)
{
    struct Case
    {
        float dB, gain, tolerance;
    };
    // Inputs beyond ±120 dB clamp to the table's end values, 10^6 and 10^-6. 119.95 dB lands
    // midway between the 119.9 and 120 dB entries, so the table holds an entry every 0.1 dB.
    for (const auto& c :
         {Case{-10.0f, 0.31622776f, 1e-7f}, Case{20.0f, 10.0f, 1e-5f}, Case{130.0f, 1000000.0f, 0.0f},
          Case{-130.0f, 0.000001f, 1e-12f}, Case{0.0f, 1.0f, 0.0f}, Case{120.0f, 1000000.0f, 0.0f},
          Case{119.95f, (988553.1f + 1000000.0f) / 2.0f, 1.0f}, Case{-55.0f, 0.0017782794f, 1e-9f},
          Case{-45.0f, 0.0056234132f, 1e-9f}})
    {
        EXPECT_NEAR(tova::dbToGain(c.dB), c.gain, c.tolerance) << c.dB << " dB";
    }
}

TEST(Decibels, GainBetweenTableStepsIsInterpolatedLinearly)
{
    // 0.05 dB lies halfway between the 0 dB and 0.1 dB entries.
    const auto halfway = (1.0f + std::pow(10.0f, 0.1f / 20.0f)) / 2.0f;
    EXPECT_FLOAT_EQ(tova::dbToGain(0.05f), halfway);
    // A stride of 0.37 dB lands between table entries almost everywhere. The ratio therefore
    // measures the interpolation error, not the exact entries.
    for (float dB = -119.0f; dB < 119.0f; dB += 0.37f)
        EXPECT_NEAR(tova::dbToGain(dB) / std::pow(10.0f, dB / 20.0f), 1.0f, 2e-5f) << dB;
}

TEST(Decibels, FastLogarithmFollowsTheTrueOne)
{
    for (const float x : {1.0f, 0.5f, 2.0f, 0.001f, 0.3162f, 10.0f, 1e-6f, 123456.0f})
        EXPECT_NEAR(tova::fastLog2(x), std::log2(x), 2e-4f) << x;
    // Silence still gives a finite, very low level.
    EXPECT_LT(tova::fastLog2(0.0f), -120.0f);
    // Zero has no logarithm, yet the fast version must still return a finite number rather than
    // minus infinity.
    EXPECT_TRUE(std::isfinite(tova::fastLog2(0.0f)));
}
} // namespace
