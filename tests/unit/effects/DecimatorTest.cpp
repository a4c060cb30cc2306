#include "effects/Decimator.h"
#include "support/Signals.h"
#include "support/Units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using trillix::test::makeUnit;
using trillix::test::Stereo;

using fennick::units::fx_Decimator::Decimator;

// From -0.5 + 1/1024 upwards in steps of 1/512: half a step off every quantiser threshold, so
// a bit count a hair away from whole (a float depth such as 1/15) still quantises every frame
// to the level a whole one would.
std::vector<float> ramp(int numSamples)
{
    std::vector<float> signal;
    for (int i = 0; i < numSamples; ++i)
        signal.push_back(static_cast<float>(i) / 512.0f - 0.5f + 1.0f / 1024.0f);
    return signal;
}

// Processes a first block so the glides from construction have settled, then the given one.
Stereo<double> settled(fennick::units::Effect& unit, const std::vector<float>& input)
{
    auto warmUp = Stereo<double>::of(input);
    trillix::test::processInBlocks(unit, warmUp, warmUp.size());
    auto signal = Stereo<double>::of(input);
    trillix::test::processInBlocks(unit, signal, signal.size());
    return signal;
}

TEST(Decimator, FullRateAt44100IsTheMeanOfTheLastTwoQuantisedInputs)
{
    // Rate 1 at 44.1 kHz wraps the hold phase on every frame, so it stays at exactly 1, and each
    // output is the mean of the quantised levels of frames i and i - 1. The input ramps from
    // -0.5 + 1/1024 in steps of 1/512. The levels per frame were worked out by hand from
    // floor(x * 2^bits + 0.5 / 2^bits) / 2^bits, as the frames at which each step is reached:
    struct Case
    {
        float depthValue;
        std::vector<std::pair<int, double>> steps; // first frame at a level, and the level
        double (*level)(int frame);                // for depths with a step on every few frames
    };
    const std::vector<Case> cases{
        // 1 bit: steps of 0.5, crossed where 2x + 0.25 is whole: x = -0.125 and 0.375.
        {0.0f, {{0, -0.5}, {192, 0.0}, {448, 0.5}}, nullptr},
        // 2 bits: steps of 0.25, crossed where 4x + 0.125 is whole.
        {1.0f / 15.0f, {{0, -0.5}, {112, -0.25}, {240, 0.0}, {368, 0.25}, {496, 0.5}}, nullptr},
        // 7 bits: a step of 1/128 every fourth frame (1/1024 and the 1/256 offset never reach the
        // next one).
        {0.4f, {}, [](int frame) { return (frame / 4) / 128.0 - 0.5; }},
        // 16 bits: every input frame is already on the grid (1/1024 is 64 steps of 2^-16).
        {1.0f, {}, [](int frame) { return frame / 512.0 - 0.5 + 1.0 / 1024.0; }},
    };
    for (const auto& c : cases)
    {
        const auto levelAt = [&c](int frame)
        {
            if (c.level != nullptr)
                return c.level(frame);
            double level = 0.0;
            for (const auto& [first, value] : c.steps)
                if (frame >= first)
                    level = value;
            return level;
        };
        const auto unit = makeUnit("Decimator", "crunch", 44100.0,
                                   {{Decimator::rate, 1.0f}, {Decimator::depth, c.depthValue}});
        const auto input = ramp(512);
        const auto output = settled(*unit, input);
        for (int i = 1; i < 512; ++i)
            // 1e-7: the levels themselves are off by a few 1e-8 where the bit count is.
            ASSERT_NEAR(output.left[static_cast<std::size_t>(i)], (levelAt(i) + levelAt(i - 1)) / 2.0, 1e-7)
                << "depth " << c.depthValue << ", frame " << i;
    }
}

TEST(Decimator, QuantiserOffsetIsHalfAStepOverTheFactor)
{
    // floor(x * factor + 0.5 / factor) / factor: at one bit the offset is 0.25, not 0.5.
    struct Case
    {
        float depthValue;
        float input;
        double expected;
    };
    for (const auto& c : {Case{0.0f, 0.3f, 0.0}, Case{0.0f, 0.4f, 0.5}, Case{0.0f, -0.1f, 0.0},
                          Case{0.0f, -0.2f, -0.5}, Case{1.0f / 15.0f, 0.3f, 0.25}, Case{1.0f, 0.25f, 0.25}})
    {
        const auto unit = makeUnit("Decimator", "crunch", 44100.0,
                                   {{Decimator::rate, 1.0f}, {Decimator::depth, c.depthValue}});
        const auto output = settled(*unit, std::vector<float>(64, c.input));
        EXPECT_NEAR(output.left.back(), c.expected, 1e-6) << c.depthValue << " / " << c.input;
    }

    // The 32-bit path adds only a dither of about one bit of the float.
    const auto unit = makeUnit("Decimator", "crunch", 44100.0, {});
    auto constant = Stereo<float>::of(std::vector<float>(256, 0.25f));
    trillix::test::processInBlocks(*unit, constant, 128);
    EXPECT_NEAR(constant.left.back(), 0.25f, 1e-7f);
}

// Counts how often the hold stage took a new sample: between two takes the smoothed output is
// a quadratic in the phase, so its second difference is constant; a take breaks that.
int countTakes(const std::vector<double>& output)
{
    int takes = 0;
    bool inBreak = false;
    for (std::size_t i = 3; i < output.size(); ++i)
    {
        const auto second = output[i] - 2.0 * output[i - 1] + output[i - 2];
        const auto before = output[i - 1] - 2.0 * output[i - 2] + output[i - 3];
        const bool broken = std::abs(second - before) > 1e-12;
        if (broken && !inBreak)
            ++takes;
        inBreak = broken;
    }
    return takes;
}

TEST(Decimator, HoldRateIsRateCubedTimes44100WhateverTheHostRate)
{
    struct Case
    {
        double sampleRate;
        float rateValue;
        double framesPerTake;
    };
    for (const auto& c : {Case{44100.0, 0.5f, 8.0}, Case{88200.0, 0.5f, 16.0}, Case{48000.0, 0.5661f, 6.0},
                          Case{44100.0, 0.0f, 2000.0}})
    {
        const auto unit = makeUnit("Decimator", "crunch", c.sampleRate,
                                   {{Decimator::rate, c.rateValue}, {Decimator::depth, 1.0f}});
        const auto input = trillix::test::whiteNoise(40000, 0.5f, 7);
        const auto output = settled(*unit, input);
        const auto expectedTakes = static_cast<double>(input.size()) / c.framesPerTake;
        EXPECT_NEAR(countTakes(output.left), expectedTakes, 0.02 * expectedTakes + 1.0)
            << c.sampleRate << " " << c.rateValue;
    }
}

TEST(Decimator, HalfDryWetAddsTheCrushedSignalToTheInput)
{
    const auto half =
        makeUnit("Decimator", "crunch", 48000.0,
                 {{Decimator::rate, 0.6f}, {Decimator::depth, 0.2f}, {Decimator::dryWet, 0.5f}});
    const auto full =
        makeUnit("Decimator", "crunch", 48000.0,
                 {{Decimator::rate, 0.6f}, {Decimator::depth, 0.2f}, {Decimator::dryWet, 1.0f}});
    const auto input = trillix::test::sine(440.0, 48000.0, 2048, 0.5f);
    const auto mixed = settled(*half, input);
    const auto crushed = settled(*full, input);
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(mixed.left[i], static_cast<double>(input[i]) + crushed.left[i], 1e-7) << i;
}

TEST(Decimator, AnEmptyBlockStillMovesTheGlide)
{
    // Depth falls from 16 bits to 1, where 0.2 quantises to 0. After an empty block the next
    // block is at 1 bit from its first frame; without it, that block glides down from 16 bits.
    const std::vector<float> input(256, 0.2f);
    auto firstFrameAfterChange = [&](bool emptyBlock)
    {
        const auto unit =
            makeUnit("Decimator", "crunch", 44100.0, {{Decimator::rate, 1.0f}, {Decimator::depth, 1.0f}});
        settled(*unit, input);
        unit->setParameter(Decimator::depth, 0.0f);
        if (emptyBlock)
        {
            auto nothing = Stereo<double>::silence(1);
            double* channels[2]{nothing.left.data(), nothing.right.data()};
            unit->process(channels, channels, 0);
        }
        auto signal = Stereo<double>::of(input);
        trillix::test::processInBlocks(*unit, signal, signal.size());
        return signal.left[1];
    };
    EXPECT_NEAR(firstFrameAfterChange(true), 0.0, 1e-12);
    EXPECT_NEAR(firstFrameAfterChange(false), 0.2, 0.01);
}

TEST(Decimator, SilenceComesOutAsDitherAlone)
{
    for (const auto depthValue : {0.0f, 0.3f, 1.0f})
    {
        const auto unit = makeUnit("Decimator", "crunch", 48000.0,
                                   {{Decimator::rate, 0.7f}, {Decimator::depth, depthValue}});
        auto silence = Stereo<float>::silence(4096);
        trillix::test::processInBlocks(*unit, silence, 512);
        EXPECT_LT(trillix::test::peak(silence.left.data(), silence.size()), 1e-7f) << depthValue;
        EXPECT_GT(trillix::test::peak(silence.left.data(), silence.size()), 0.0f) << depthValue;
    }
}
} // namespace

TEST(Decimator, SteadySettingsSoundTheSameInBlocksOfAnyLength)
{
    // A host cuts the same audio into blocks of any length. With settings that do not move, the
    // glide's blend of a value with itself must be that value, whatever the block's length makes
    // of t: otherwise rate, depth and wet come out an ulp apart from block to block, and the
    // hold phase that adds the rate up carries the difference on.
    const auto input = trillix::test::sine(440.0, 48000.0, 48000, 0.5f);
    auto render = [&](int blockSize)
    {
        const auto unit =
            makeUnit("Decimator", "crunch", 48000.0,
                     {{Decimator::rate, 0.3f}, {Decimator::depth, 0.45f}, {Decimator::dryWet, 0.7f}});
        auto nothing = Stereo<double>::silence(1);
        double* channels[2]{nothing.left.data(), nothing.right.data()};
        unit->process(channels, channels, 0); // arrive at the settings before the audio
        auto signal = Stereo<double>::of(input);
        trillix::test::processInBlocks(*unit, signal, blockSize);
        return signal.left;
    };
    const auto reference = render(512);
    for (int blockSize : {1, 7, 63, 64, 100, 333, 4096})
    {
        const auto output = render(blockSize);
        int differing = 0;
        for (std::size_t i = 0; i < output.size(); ++i)
            differing += output[i] != reference[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "blocks of " << blockSize;
    }
}
