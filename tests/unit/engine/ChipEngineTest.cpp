#include "engine/ChipEngine.h"
#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using trillix::test::ProcessorHarness;
using trillix::test::sine;
using trillix::test::toBuffer;

constexpr double rate = 48000.0;
constexpr int latency = 2880;

tova::ChipSettings settingsWith(void (*edit)(tova::ChipSettings&))
{
    tova::ChipSettings settings;
    edit(settings);
    return settings;
}

TEST(ChipEngine, SplitsHostBlocksIntoSubBlocksOfSixtyFour)
{
    // A 150-sample block must sound exactly like blocks of 64, 64 and 22.
    const auto input = sine(330.0, rate, 150, 0.4f);
    const tova::ChipSettings settings;

    tova::ChipEngine whole;
    whole.prepare(rate, 150, settings);
    auto wholeBuffer = toBuffer(input, 2);
    whole.process(wholeBuffer, settings);

    tova::ChipEngine pieces;
    pieces.prepare(rate, 150, settings);
    auto piecesBuffer = toBuffer(input, 2);
    for (const auto& [start, length] : {std::pair{0, 64}, std::pair{64, 64}, std::pair{128, 22}})
    {
        juce::AudioBuffer<float> view(piecesBuffer.getArrayOfWritePointers(), 2, start, length);
        pieces.process(view, settings);
    }

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 150; ++i)
            ASSERT_EQ(wholeBuffer.getSample(channel, i), piecesBuffer.getSample(channel, i)) << i;
}

TEST(ChipEngine, LeavesChannelsBeyondTheSecondAndEmptyBuffersAlone)
{
    tova::ChipEngine engine;
    const tova::ChipSettings settings;
    engine.prepare(rate, 256, settings);

    auto buffer = toBuffer(sine(200.0, rate, 256, 0.5f), 3);
    const auto third = std::vector<float>(buffer.getReadPointer(2), buffer.getReadPointer(2) + 256);
    engine.process(buffer, settings);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(buffer.getSample(2, i), third[static_cast<size_t>(i)]);

    // Empty buffers must not start the engine either: started by them at MIX 0.2, it would glide
    // to MIX 1 on the real audio that follows instead of starting there, unlike a fresh engine.
    const auto render = [](bool emptyBuffersFirst)
    {
        tova::ChipEngine fresh;
        const auto finalSettings = settingsWith([](tova::ChipSettings& s) { s.mix = 1.0f; });
        fresh.prepare(rate, 256, finalSettings);
        if (emptyBuffersFirst)
        {
            const auto earlier = settingsWith([](tova::ChipSettings& s) { s.mix = 0.2f; });
            juce::AudioBuffer<float> empty(2, 0);
            fresh.process(empty, earlier);
            juce::AudioBuffer<float> noChannels(0, 64);
            fresh.process(noChannels, earlier);
        }
        auto audio = toBuffer(sine(200.0, rate, 1024, 0.5f), 2);
        fresh.process(audio, finalSettings);
        return audio;
    };
    const auto untouched = render(false);
    const auto afterEmptyBuffers = render(true);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < untouched.getNumSamples(); ++i)
            ASSERT_EQ(afterEmptyBuffers.getSample(channel, i), untouched.getSample(channel, i))
                << "channel " << channel << ", sample " << i;
}

// Renders a signal through the real processor in host blocks of 480 samples.
std::vector<float> render(ProcessorHarness& harness, const std::vector<float>& input, int channel = 0)
{
    auto buffer = toBuffer(input, harness.processor().getTotalNumInputChannels());
    harness.process(buffer);
    return {buffer.getReadPointer(channel), buffer.getReadPointer(channel) + buffer.getNumSamples()};
}

TEST(ChipEngine, BypassGivesTheAlignedInputWhateverTheGainsAndMix)
{
    struct Case
    {
        bool live;
        float inputDb, outputDb, mix;
    };
    const auto input = sine(220.0, rate, 24000, 0.5f);
    for (const auto& c : {Case{false, 0.0f, 0.0f, 1.0f}, Case{false, 12.0f, -24.0f, 0.3f},
                          Case{true, -24.0f, 24.0f, 1.0f}, Case{true, 6.0f, 6.0f, 0.0f}})
    {
        ProcessorHarness harness;
        harness.set("live", c.live ? 1.0f : 0.0f);
        harness.set("input", c.inputDb);
        harness.set("output", c.outputDb);
        harness.set("mix", c.mix);
        harness.prepare(rate, 480);
        render(harness, std::vector<float>(4800, 0.1f));
        harness.set("bypass", 1.0f);

        const auto output = render(harness, input);
        const auto delay = c.live ? 0 : latency;
        for (size_t i = static_cast<size_t>(delay) + 960; i < output.size(); ++i) // 20 ms in
            ASSERT_FLOAT_EQ(output[i], input[i - static_cast<size_t>(delay)])
                << "sample " << i << " live " << c.live;
    }
}

TEST(ChipEngine, MixAtZeroGivesTheAlignedDryInputClampedToFullScale)
{
    ProcessorHarness harness;
    harness.set("mix", 0.0f);
    harness.prepare(rate, 480);

    const auto input = sine(220.0, rate, 9600, 1.5f);
    const auto output = render(harness, input);
    for (size_t i = 0; i < output.size(); ++i)
    {
        const auto expected =
            i < static_cast<size_t>(latency) ? 0.0f : std::clamp(input[i - latency], -1.0f, 1.0f);
        ASSERT_FLOAT_EQ(output[i], expected) << "sample " << i;
    }
}

TEST(ChipEngine, StartsWithoutRampsThenRampsChangesOverTheirLength)
{
    // The first block after prepare plays the settings at once: mix 0 is dry from sample 0.
    ProcessorHarness harness;
    harness.set("live", 1.0f);
    harness.set("mix", 0.0f);
    harness.prepare(rate, 480);
    const auto input = sine(220.0, rate, 4800, 0.5f);
    auto output = render(harness, input);
    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_FLOAT_EQ(output[i], input[i]) << i;

    // Output gain ramps over 20 ms: -6 dB is reached after 960 samples, not before.
    harness.set("output", -6.0f);
    output = render(harness, input);
    const auto halfGain = std::pow(10.0f, -6.0f / 20.0f);
    EXPECT_GT(std::abs(output[480]), std::abs(input[480]) * (halfGain + 0.1f)) << "changed without a ramp";
    for (size_t i = 960; i < output.size(); ++i)
        ASSERT_NEAR(output[i], input[i] * halfGain, 1e-6f) << i;

    // Mix ramps over 30 ms: dry again only after 1440 samples.
    harness.set("mix", 1.0f);
    render(harness, input);
    harness.set("mix", 0.0f);
    output = render(harness, input);
    float differenceEarly = 0.0f;
    for (size_t i = 0; i < 1200; ++i)
        differenceEarly = std::max(differenceEarly, std::abs(output[i] - input[i] * halfGain));
    EXPECT_GT(differenceEarly, 1e-3f);
    for (size_t i = 1440; i < output.size(); ++i)
        ASSERT_NEAR(output[i], input[i] * halfGain, 1e-6f) << i;
}

TEST(ChipEngine, MonoCarriesTheLeftInputOnBothSidesOfThePair)
{
    const auto input = sine(180.0, rate, 19200, 0.4f);
    ProcessorHarness mono(1);
    mono.prepare(rate, 480);
    ProcessorHarness stereo(2);
    stereo.prepare(rate, 480);

    const auto monoOut = render(mono, input);
    auto stereoBuffer = toBuffer(input, 2);
    stereo.process(stereoBuffer);
    for (int i = 0; i < stereoBuffer.getNumSamples(); ++i)
    {
        const auto pair = (stereoBuffer.getSample(0, i) + stereoBuffer.getSample(1, i)) * 0.5f;
        ASSERT_FLOAT_EQ(monoOut[static_cast<size_t>(i)], pair) << i;
    }
}

TEST(ChipEngine, EchoDelayFollowsTheHostTempoInDottedEighths)
{
    struct Case
    {
        std::optional<double> bpm;
        double delaySamples;
    };
    // Two seconds plus 72 samples of line, less 68 for safety: the longest echo.
    const double cap = std::ceil(2.0 * rate) + 72 - 68;
    for (const auto& c : {Case{240.0, 0.1875 * rate}, Case{10.0, cap}, Case{std::nullopt, 0.375 * rate},
                          Case{90.0, 0.5 * rate}, Case{100000.0, 64.0}})
    {
        ProcessorHarness harness;
        harness.setTempo(c.bpm);
        harness.prepare(rate, 480);
        // Sound, not silence: the engine starts, and takes its settings, at the first sound.
        auto block = toBuffer(std::vector<float>(480, 0.1f), 2);
        harness.process(block);
        EXPECT_DOUBLE_EQ(harness.processor().getEngine().getEchoDelaySamples(), c.delaySamples);
    }
}

// Level of the output around where the echo of a click would land.
double echoEnergy(float echo)
{
    ProcessorHarness harness;
    harness.set("live", 1.0f);
    harness.set("chip", 0.0f);
    harness.set("echo", echo);
    harness.prepare(rate, 480);
    auto click = trillix::test::impulse(48000, 4800, 0.8f);
    const auto output = render(harness, click);
    const auto echoAt = 4800 + static_cast<int>(0.375 * rate);
    return trillix::test::rms(output.data() + echoAt - 200, 1200);
}

TEST(ChipEngine, EchoIsSilentWhenOffAndAudibleWhenOn)
{
    // With the echo off, all that is left there is the noise floor trailing the click's
    // envelope, more than 40 dB under the echo.
    const auto on = echoEnergy(0.5f);
    EXPECT_GT(on, 1e-4);
    EXPECT_LT(echoEnergy(0.0f), 0.01 * on);
}

TEST(ChipEngine, TurnsNonFiniteInputIntoFiniteOutput)
{
    ProcessorHarness harness;
    harness.prepare(rate, 480);
    auto input = sine(220.0, rate, 24000, 0.5f);
    for (size_t i = 0; i < input.size(); i += 97)
        input[i] = (i % 3 == 0) ? std::numeric_limits<float>::quiet_NaN()
                                : (i % 3 == 1 ? std::numeric_limits<float>::infinity()
                                              : -std::numeric_limits<float>::infinity());
    for (size_t i = 50; i < input.size(); i += 101)
        input[i] = 1e-42f; // denormal
    const auto output = render(harness, input);
    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_TRUE(std::isfinite(output[i]) && std::abs(output[i]) <= 1.0f) << i << ": " << output[i];
}

TEST(ChipEngine, UnchangedSettingsTouchNoUnitAndNoFilter)
{
    tova::ChipEngine engine;
    const auto settings = settingsWith([](tova::ChipSettings& s) { s.type = 0; });
    engine.prepare(rate, 512, settings);
    auto buffer = toBuffer(sine(220.0, rate, 512, 0.3f), 2);
    engine.process(buffer, settings);

    const auto sent = engine.unitParametersSent();
    const auto retunes = engine.filterRetunes();
    for (int block = 0; block < 8; ++block)
        engine.process(buffer, settings);
    EXPECT_EQ(engine.unitParametersSent(), sent);
    EXPECT_EQ(engine.filterRetunes(), retunes);

    auto darker = settings;
    darker.crunch = 0.9f;
    engine.process(buffer, darker);
    EXPECT_GT(engine.filterRetunes(), retunes);
}

TEST(ChipEngine, PublishesPeaksUntilTheyAreTaken)
{
    tova::ChipEngine engine;
    const auto settings = settingsWith(
        [](tova::ChipSettings& s)
        {
            s.live = true;
            s.mix = 0.0f;
        });
    engine.prepare(rate, 4800, settings);

    juce::AudioBuffer<float> buffer(2, 4800);
    buffer.copyFrom(0, 0, sine(220.0, rate, 4800, 0.5f).data(), 4800);
    buffer.copyFrom(1, 0, sine(220.0, rate, 4800, 0.25f).data(), 4800);
    engine.process(buffer, settings);

    const auto peaks = engine.takePeaks();
    EXPECT_NEAR(peaks.inputLeft, 0.5f, 1e-3f);
    EXPECT_NEAR(peaks.inputRight, 0.25f, 1e-3f);
    EXPECT_NEAR(peaks.outputLeft, 0.5f, 1e-3f);
    EXPECT_NEAR(peaks.outputRight, 0.25f, 1e-3f);

    const auto again = engine.takePeaks();
    EXPECT_EQ(again.inputLeft, 0.0f);
    EXPECT_EQ(again.outputRight, 0.0f);
}
} // namespace

// The noise floor sits about 26 dB under the signal and falls with it: its envelope is the
// signal's RMS with a time constant of 5 ms in power once the signal stops (60 ms while it
// swells in). 150 to 200 ms after a tone stops, a floor that fell at the swell's pace would
// still be about 26 + 4.34 x 175 / 60 = 39 dB under the tone, and hum on under the consonant
// that follows a vowel; what is left there now is the DC blocker's tail (5 Hz, about 60 dB
// down by then).
TEST(ChipEngine, NoiseFloorFallsWithTheSignal)
{
    ProcessorHarness harness;
    harness.set("live", 1.0f);
    harness.set("chip", 0.0f);
    harness.set("echo", 0.0f);
    harness.prepare(rate, 480);
    const int stop = 24000;
    auto input = sine(200.0, rate, stop, 0.3f);
    input.resize(static_cast<std::size_t>(stop + 9600), 0.0f);
    const auto output = render(harness, input);
    const auto tone = trillix::test::rms(output.data() + stop - 4800, 4800);
    const auto after = trillix::test::rms(output.data() + stop + 7200, 2400);
    EXPECT_LT(20.0 * std::log10(after / tone), -50.0);
}
