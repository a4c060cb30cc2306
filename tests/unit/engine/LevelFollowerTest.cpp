#include "engine/LevelFollower.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr std::size_t settleBlocks = 10; // the sidechain high-pass rings briefly after a change

// Feeds a signal in sub-blocks and returns the gain proposed after each one.
std::vector<float> follow(tova::LevelFollower& follower, const std::vector<float>& signal)
{
    std::vector<float> gains;
    for (std::size_t start = 0; start + block <= signal.size(); start += block)
        gains.push_back(follower.process(signal.data() + start, block));
    return gains;
}

double decibels(float gain)
{
    return 20.0 * std::log10(static_cast<double>(gain));
}

// A 1 kHz sine whose mean square after the 100 Hz high-pass is the given level.
std::vector<float> toneAt(double meanSquareDb, double seconds)
{
    const auto amplitude = std::sqrt(2.0 * std::pow(10.0, meanSquareDb / 10.0));
    return trillix::test::sine(1000.0, rate, static_cast<int>(seconds * rate), static_cast<float>(amplitude));
}

TEST(LevelFollower, SilenceKeepsTheGainWhereItIs)
{
    tova::LevelFollower follower;
    follower.prepare(rate);
    for (const auto gain : follow(follower, std::vector<float>(5 * 48000, 0.0f)))
        ASSERT_EQ(gain, 1.0f);

    // Once the high-pass has rung out after the tone, silence changes nothing.
    follow(follower, toneAt(-31.74, 4.0));
    const auto gains = follow(follower, std::vector<float>(5 * 48000, 0.0f));
    EXPECT_NEAR(decibels(gains.front()), 12.0, 0.05);
    for (auto gain = gains.begin() + settleBlocks; gain != gains.end(); ++gain)
        ASSERT_EQ(*gain, gains[settleBlocks]);
}

TEST(LevelFollower, BringsASteadyToneToTheWorkingLevel)
{
    struct Case
    {
        double meanSquareDb;
        double gainDb;
    };
    for (const auto& c : {Case{-31.74, 12.0}, Case{-49.74, 15.0}, Case{-60.0, 15.0}, Case{-19.74, 0.0},
                          Case{-10.0, -9.74}, Case{0.0, -15.0}})
    {
        tova::LevelFollower follower;
        follower.prepare(rate);
        const auto gains = follow(follower, toneAt(c.meanSquareDb, 5.0));
        EXPECT_NEAR(decibels(gains.back()), c.gainDb, 0.05) << c.meanSquareDb;
    }
}

TEST(LevelFollower, TheGainMovesOnlyAfterATenthOfASecondOfSignal)
{
    // 100 ms at 48 kHz is 75 sub-blocks of 64: the long-term average starts with the 75th.
    tova::LevelFollower follower;
    follower.prepare(rate);
    const auto gains = follow(follower, toneAt(-31.74, 0.2));
    EXPECT_EQ(gains[73], 1.0f);
    EXPECT_NE(gains[74], 1.0f);
}

TEST(LevelFollower, QuietPassagesTeachItNothing)
{
    // More than 20 dB under the long-term level a block updates neither average. Between 10 and
    // 20 dB under it reaches the short-term average, and the long-term one follows only while
    // that is within 10 dB: the gain creeps by a decibel or so instead of following 15 dB.
    for (const auto underDb : {25.0, 15.0})
    {
        tova::LevelFollower follower;
        follower.prepare(rate);
        const auto learnt = follow(follower, toneAt(-25.0, 4.0)).back();
        const auto gains = follow(follower, toneAt(-25.0 - underDb, 4.0));
        if (underDb > 20.0)
        {
            for (auto gain = gains.begin() + settleBlocks; gain != gains.end(); ++gain)
                ASSERT_EQ(*gain, gains[settleBlocks]);
        }
        EXPECT_NEAR(decibels(gains.back()), decibels(learnt), 2.0) << underDb;
    }
}

TEST(LevelFollower, ResetForgetsTheLevel)
{
    tova::LevelFollower follower;
    follower.prepare(rate);
    follow(follower, toneAt(-40.0, 2.0));
    follower.reset();
    EXPECT_EQ(follow(follower, std::vector<float>(4800, 0.0f)).back(), 1.0f);
}
} // namespace
