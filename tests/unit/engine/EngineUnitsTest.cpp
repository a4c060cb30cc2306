/*
 * Checks the effect units a ChipEngine builds for its roles and how settings reach them. Each role
 * must hold a named effect with a fixed seed and fixed parameters; the era type and CRUNCH must
 * set rate and depth on both crushers alike; only settings that change may send parameters or
 * retune filters; and engines prepared the same way must render the same samples, with a second
 * prepare starting over. The helpers build settings, a stereo test signal, and feed the engine in
 * blocks through views onto one buffer.
 */
#include "engine/ChipEngine.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
using tova::ChipEngine;
using tova::ChipSettings;

// Every other setting keeps its default.
ChipSettings settingsFor(int type, float crunch)
{
    ChipSettings settings;
    settings.type = type;
    settings.crunch = crunch;
    return settings;
}

// Harmonic n has amplitude 1/n, so the sum stays within 1 + 1/2 + ... + 1/6 = 2.45, and the left
// channel within 0.3 x 2.45 = 0.735; the right is scaled by 0.25 so the channels differ.
juce::AudioBuffer<float> voiceLike(int numSamples)
{
    // A few harmonics of 220 Hz with a slow swell: enough for every stage to work.
    juce::AudioBuffer<float> buffer(2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = static_cast<double>(i) / 48000.0;
        // The swell runs from 0 to 1 and back once every 1/1.5 s, about 667 ms.
        const auto swell = 0.5 + 0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 1.5 * t);
        double x = 0.0;
        for (int harmonic = 1; harmonic <= 6; ++harmonic)
            x += std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * harmonic * t) / harmonic;
        buffer.setSample(0, i, static_cast<float>(0.3 * swell * x));
        buffer.setSample(1, i, static_cast<float>(0.25 * swell * x));
    }
    return buffer;
}

// The views write straight into the buffer, so the result is left in place; the last block is
// shorter when the length is not a multiple, e.g. 48000 in blocks of 256 gives 187 full blocks and
// one of 128.
void processInBlocks(ChipEngine& engine, juce::AudioBuffer<float>& buffer, const ChipSettings& settings,
                     int block)
{
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        const auto n = std::min(block, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        engine.process(view, settings);
    }
}

TEST(EngineUnits, EveryRoleHoldsItsUnitWithTheFixedSettings)
{
    ChipEngine engine;
    // Prepared with default settings, so the fixed parameters below must hold whatever the era.
    engine.prepare(48000.0, 512, {});

    struct Case
    {
        const char* role;
        const char* effect;
        std::uint64_t seed; // FNV-1a of "Tovalin\0<role>\0<effect>", worked out apart from the code
        std::vector<std::pair<int, float>> parameters;
    };
    const std::vector<Case> cases{
        {"gate", "SlopeGate", 0x7A3C40EEB3CC2627ull, {{0, 0.1f}, {1, 0.3f}, {2, 0.3f}, {3, 0.0f}, {4, 1.0f}}},
        {"crunch", "Decimator", 0x4ED78D9CADBA1DC3ull, {{2, 1.0f}}},
        {"echo.crunch", "Decimator", 0x93CC2EA5BE0478AEull, {{2, 1.0f}}},
        {"noise.floor", "DuskNoise", 0xC8DFF18FD0A13673ull, {{0, 0.2f}, {1, 0.3f}, {2, 1.0f}, {3, 1.0f}}},
        {"speaker",
         "Cabinet",
         0x7119EA1DA4529411ull,
         {{0, 0.75f}, {1, 0.4f}, {2, 0.2f}, {3, 0.0f}, {4, 0.0f}, {5, 0.5f}}},
    };
    for (const auto& c : cases)
    {
        auto* unit = engine.unit(c.role).get();
        // Stops this test before the null pointer is dereferenced.
        ASSERT_NE(unit, nullptr) << c.role;
        EXPECT_STREQ(unit->name(), c.effect);
        EXPECT_EQ(unit->seed(), c.seed) << c.role;
        for (const auto& [index, value] : c.parameters)
            EXPECT_EQ(unit->getParameter(index), value) << c.role << " " << index;
    }
    // The speaker's first parameter, 0.75, must display as "Small".
    EXPECT_EQ(engine.unit("speaker").get()->parameterDisplay(0), "Small");
    EXPECT_GT(engine.getNoiseGain(), 1.0f);
}

TEST(EngineUnits, EraSetsBothCrushersRateAndDepth)
{
    struct Case
    {
        int type;
        float crunch;
        float rate;
        float depth;
    };
    // At CRUNCH 0 and at CRUNCH 1 all three eras give the same rate and depth; only at 0.5 do they
    // differ.
    for (const auto& c :
         {Case{0, 0.0f, 0.8986f, 0.6667f}, Case{1, 0.0f, 0.8986f, 0.6667f}, Case{2, 0.0f, 0.8986f, 0.6667f},
          Case{0, 0.5f, 0.7132f, 0.1333f}, Case{1, 0.5f, 0.6300f, 0.2f}, Case{2, 0.5f, 0.8986f, 0.4f},
          Case{0, 1.0f, 0.5661f, 0.1333f}, Case{1, 1.0f, 0.5661f, 0.1333f}, Case{2, 1.0f, 0.5661f, 0.1333f}})
    {
        ChipEngine engine;
        engine.prepare(48000.0, 512, settingsFor(c.type, c.crunch));
        // Both crushers get the same values, so one table row checks both roles.
        for (const auto* role : {"crunch", "echo.crunch"})
        {
            EXPECT_NEAR(engine.unit(role).get()->getParameter(0), c.rate, 1e-4f) << role << " " << c.type;
            EXPECT_NEAR(engine.unit(role).get()->getParameter(1), c.depth, 1e-4f) << role << " " << c.type;
        }
    }
}

TEST(EngineUnits, OnlyChangesReachTheUnitsAndFilters)
{
    struct Step
    {
        ChipSettings settings;
        int parametersSent;
        int retunes;
    };
    // Rate and Depth go to two crushers; the anti-alias pair and the echo tone re-tune apart.
    const std::vector<Step> steps{
        {settingsFor(1, 0.0f), 0, 0},  {settingsFor(1, 0.0f), 0, 0},  {settingsFor(2, 0.0f), 0, 1},
        {settingsFor(2, 0.25f), 2, 0}, {settingsFor(1, 0.25f), 4, 2}, {settingsFor(1, 0.26f), 2, 2},
        {settingsFor(0, 1.0f), 4, 2},  {settingsFor(2, 1.0f), 0, 1},  {settingsFor(5, 1.3f), 0, 0},
    };
    ChipEngine engine;
    engine.prepare(48000.0, 64, steps.front().settings);
    juce::AudioBuffer<float> block(2, 64);
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const auto sent = engine.unitParametersSent();
        const auto retunes = engine.filterRetunes();
        // Sound, not silence: the engine starts, and takes its settings, at the first sound.
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill(block.getWritePointer(channel), 0.1f, 64);
        engine.process(block, steps[i].settings);
        EXPECT_EQ(engine.unitParametersSent() - sent, steps[i].parametersSent) << "step " << i;
        EXPECT_EQ(engine.filterRetunes() - retunes, steps[i].retunes) << "step " << i;
    }
}

TEST(EngineUnits, EnginesPreparedAlikeSoundAlike)
{
    for (const auto type : {0, 1, 2})
    {
        auto settings = settingsFor(type, 0.7f);
        settings.echo = 0.5f;
        ChipEngine first;
        ChipEngine second;
        first.prepare(48000.0, 256, settings);
        second.prepare(48000.0, 256, settings);

        auto a = voiceLike(48000);
        auto b = voiceLike(48000);
        processInBlocks(first, a, settings, 256);
        processInBlocks(second, b, settings, 256);
        // Exact equality: any difference in seeding or leftover state between the engines fails
        // here.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_EQ(a.getSample(channel, i), b.getSample(channel, i))
                    << "era " << type << " sample " << i;

        // Preparing again starts every unit over from its seed.
        first.prepare(48000.0, 256, settings);
        auto again = voiceLike(48000);
        processInBlocks(first, again, settings, 256);
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ(again.getSample(0, i), a.getSample(0, i)) << "era " << type << " sample " << i;
    }
}
} // namespace
