/*
 * Checks EditorMotion. It has static conversions from crunch and era to a bit depth, and from a
 * peak level to glow and chip light positions. It is also a stateful follower: advance takes the
 * elapsed seconds, two peak levels and the chip settings. After each advance the tests read the
 * glow, logo and slot light steps and whether the motion is idle, and the idle tests count
 * advance's bool result. fromDecibels and withCrunch build the inputs.
 */
#include "editor/Motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
float fromDecibels(double db)
{
    // Decibels to linear amplitude, 10^(dB/20); -24 dB gives about 0.063.
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

tova::ChipSettings withCrunch(float crunch, int era = 1)
{
    tova::ChipSettings settings;
    settings.crunch = crunch;
    settings.type = era;
    return settings;
}

TEST(EditorMotion, CrushedBitsFollowCrunchAroundTheErasDepth)
{
    struct Case
    {
        float crunch;
        int era;
        int bits;
    };
    // Worked by hand: 12 bits at CRUNCH 0, the era's depth (4, 5, 8) at 50 %, 4 bits at 100 %,
    // straight lines in between, rounded half away from zero.
    const Case cases[] = {{0.0f, 0, 12}, {0.0f, 2, 12},  {0.5f, 0, 4},  {0.5f, 1, 5},   {0.5f, 2, 8},
                          {1.0f, 0, 4},  {1.0f, 2, 4},   {0.25f, 1, 9}, {0.25f, 2, 10}, {0.75f, 2, 6},
                          {0.75f, 1, 5}, {-3.0f, 1, 12}, {9.0f, 1, 4},  {0.5f, 7, 8},   {0.5f, -2, 4}};
    // CRUNCH 0.25 in era 1 is half way from 12 to 5 bits, 8.5, which rounds to 9. Era 7 gives the
    // same result as era 2 and era -2 the same as era 0. Crunch values outside 0..1 are held at
    // the ends.
    for (const auto& c : cases)
        EXPECT_EQ(EditorMotion::crushedBitsFor(c.crunch, c.era), c.bits) << c.crunch << " era " << c.era;
}

TEST(EditorMotion, LightPositionsFromDecibels)
{
    EXPECT_FLOAT_EQ(EditorMotion::glowPosition(0.0f), 0.0f);
    // Silence and -42 dB both sit at 0, -24 dB is half way, and levels at or above full scale are
    // held at 1.
    EXPECT_FLOAT_EQ(EditorMotion::glowPosition(fromDecibels(-42.0)), 0.0f);
    EXPECT_NEAR(EditorMotion::glowPosition(fromDecibels(-24.0)), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(EditorMotion::glowPosition(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(EditorMotion::glowPosition(50.0f), 1.0f);

    // -18 dB is half way; 12 bits have 11 steps, 4 bits 3.
    EXPECT_NEAR(EditorMotion::chipPosition(fromDecibels(-18.0), 12), 6.0f / 11.0f, 1e-5f);
    EXPECT_NEAR(EditorMotion::chipPosition(fromDecibels(-18.0), 4), 2.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(EditorMotion::chipPosition(fromDecibels(-18.0), 2), 1.0f);
    EXPECT_FLOAT_EQ(EditorMotion::chipPosition(0.0f, 12), 0.0f);
}

// A rising chip voice from silence to full level, as the slot light shows it.
std::set<int> slotStepsOfARisingSweep(float crunch)
{
    EditorMotion motion;
    std::set<int> seen;
    // Quarter-dB steps from -60 dB up to 0 dB, each as one 1/30 s tick.
    for (double db = -60.0; db <= 0.0; db += 0.25)
    {
        motion.advance(1.0 / 30.0, 0.5f, fromDecibels(db), withCrunch(crunch));
        seen.insert(motion.slotStep());
    }
    return seen;
}

TEST(EditorMotion, TheSlotLightMovesInAsManyStepsAsTheSoundHasBitLevels)
{
    // At CRUNCH 0 every step from 0 to 12 except 6 appears; at 100 % only the four bit levels 0,
    // 4, 8 and 12 do.
    EXPECT_EQ(slotStepsOfARisingSweep(0.0f), (std::set<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(slotStepsOfARisingSweep(1.0f), (std::set<int>{0, 4, 8, 12}));
}

TEST(EditorMotion, GlowAndLogoStepsFollowTheOutputAndFallAway)
{
    EditorMotion motion;
    motion.advance(1.0 / 30.0, fromDecibels(-24.0), 0.0f, withCrunch(0.5f));
    EXPECT_EQ(motion.glowStep(), 6);
    EXPECT_EQ(motion.logoStep(), 4);

    // 0.3 s of silence: the follower falls by a factor e, 8.7 dB, to about a quarter of the range.
    motion.advance(0.3, 0.0f, 0.0f, withCrunch(0.5f));
    EXPECT_EQ(motion.glowStep(), 3);
    EXPECT_EQ(motion.logoStep(), 2);
}

TEST(EditorMotion, IdleAfterASecondOfSilenceAndAwakeAtOnceWithSound)
{
    EditorMotion motion;
    const auto settings = withCrunch(0.5f);
    int changes = 0;
    for (int tick = 0; tick < 10; ++tick)
        changes += motion.advance(0.1, 0.0001f, 0.0f, settings) ? 1 : 0;
    // Ten 0.1 s ticks make exactly one second, and 0.0001 (-80 dB) counts as silence.
    EXPECT_FALSE(motion.isIdle()) << "exactly one second is not yet more than one";
    EXPECT_EQ(changes, 0);

    EXPECT_TRUE(motion.advance(0.1, 0.0f, 0.0f, settings));
    EXPECT_TRUE(motion.isIdle());
    EXPECT_FALSE(motion.advance(0.1, 0.0f, 0.0f, settings));

    EXPECT_TRUE(motion.advance(0.1, 0.001f, 0.0f, settings)) << "-60 dB is sound";
    EXPECT_FALSE(motion.isIdle());
}

TEST(EditorMotion, NoIdleWhileTheLightsAreStillFading)
{
    EditorMotion motion;
    const auto settings = withCrunch(0.5f);
    motion.advance(0.1, 0.5f, 0.0f, settings);
    // 0.5 falls below -70 dB after 0.3 x ln(0.5 / 0.000316) = 2.2 s.
    for (int tick = 0; tick < 20; ++tick)
        motion.advance(0.1, 0.0f, 0.0f, settings);
    // After 2.1 s of decay the lights are still moving; three more ticks pass the 2.2 s floor, and
    // idle follows.
    EXPECT_FALSE(motion.isIdle());
    for (int tick = 0; tick < 3; ++tick)
        motion.advance(0.1, 0.0f, 0.0f, settings);
    EXPECT_TRUE(motion.isIdle());
}

TEST(EditorMotion, UnusablePeaksNeverStick)
{
    EditorMotion motion;
    const auto settings = withCrunch(0.5f);
    // NaN and infinite peaks must leave the lights at step 0, not carry over into later ticks.
    motion.advance(0.1, std::nanf(""), std::numeric_limits<float>::infinity(), settings);
    EXPECT_EQ(motion.glowStep(), 0);
    EXPECT_EQ(motion.slotStep(), 0);
}
} // namespace
