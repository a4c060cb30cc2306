/*
 * Checks the TOVAProcessor as a host sees it: its name, buses and accepted layouts, the latency it
 * reports with LIVE on and off at several rates, how readSettings turns raw parameter values into
 * choices, switches and a tempo, and that empty blocks leave no trace. Latency changed from
 * another thread is expected to reach listeners only after runMessagesUntil has pumped the message
 * loop. Most tests go through ProcessorHarness, which prepares the processor and sets parameters
 * by ID.
 */
#include "support/MessageLoop.h"
#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using trillix::test::ProcessorHarness;

// Builds a layout of exactly one input bus and one output bus, so each case below tests a single
// pairing of channel sets.
juce::AudioProcessor::BusesLayout layoutOf(const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(in);
    layout.outputBuses.add(out);
    return layout;
}

TEST(Processor, IdentifiesItselfToTheHost)
{
    TOVAProcessor processor;
    EXPECT_EQ(processor.getName(), "Trillix 8-Bit Effect");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_DOUBLE_EQ(processor.getTailLengthSeconds(), 16.0);
    // The host's bypass parameter must be the very object the parameter tree holds under "bypass",
    // so the host's bypass and the plug-in's own switch are one parameter.
    EXPECT_EQ(processor.getBypassParameter(), processor.getParameters().getParameter("bypass"));
    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getTotalNumInputChannels(), 2);
}

TEST(Processor, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    TOVAProcessor processor;
    // Only equal input and output sets pass, and only mono or stereo: mono to stereo, stereo to
    // mono, 5.1 on both sides and a disabled input are all refused.
    for (const auto& c : {Case{Set::stereo(), Set::stereo(), true}, Case{Set::mono(), Set::mono(), true},
                          Case{Set::mono(), Set::stereo(), false}, Case{Set::stereo(), Set::mono(), false},
                          Case{Set::create5point1(), Set::create5point1(), false},
                          Case{Set::disabled(), Set::stereo(), false}})
        EXPECT_EQ(processor.checkBusesLayoutSupported(layoutOf(c.in, c.out)), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST(Processor, PreparesAtFortyEightKilohertzWhenTheHostGivesNoRate)
{
    TOVAProcessor processor;
    // A rate of 0 and a block size of 0 must not leave the engine unprepared: it falls back to 48
    // kHz, and the latency is then the 48 kHz figure.
    processor.prepareToPlay(0.0, 0);
    EXPECT_DOUBLE_EQ(processor.getEngine().getSampleRate(), 48000.0);
    EXPECT_EQ(processor.getLatencySamples(), 2880);

    // A single-sample block after that fallback must still produce a finite value.
    juce::AudioBuffer<float> one(2, 1);
    one.clear();
    juce::MidiBuffer midi;
    processor.processBlock(one, midi);
    EXPECT_TRUE(std::isfinite(one.getSample(0, 0)));
}

TEST(Processor, ReportsLatencyUnlessLive)
{
    struct Case
    {
        double sampleRate;
        int latency;
    };
    // Each latency is 0.06 s of samples at its rate: 48000 × 0.06 = 2880, 44100 × 0.06 = 2646,
    // 96000 × 0.06 = 5760.
    for (const auto& c : {Case{48000.0, 2880}, Case{44100.0, 2646}, Case{96000.0, 5760}})
    {
        ProcessorHarness harness;
        harness.prepare(c.sampleRate, 512);
        EXPECT_EQ(harness.processor().getLatencySamples(), c.latency);

        // From the message thread the host hears about it at once.
        harness.set("live", 1.0f);
        EXPECT_EQ(harness.processor().getLatencySamples(), 0);
        harness.set("live", 0.0f);
        EXPECT_EQ(harness.processor().getLatencySamples(), c.latency);

        // Preparing with LIVE on reports no latency from the start.
        harness.set("live", 1.0f);
        harness.prepare(c.sampleRate, 512);
        EXPECT_EQ(harness.processor().getLatencySamples(), 0);
    }
}

TEST(Processor, LatencyChangedFromTheAudioThreadReachesTheHostOnTheMessageThread)
{
    ProcessorHarness harness;
    harness.prepare(48000.0, 512);
    ASSERT_EQ(harness.processor().getLatencySamples(), 2880);

    struct HostSpy : juce::AudioProcessorListener
    {
        int latencyChanges = 0;
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
        {
            latencyChanges += details.latencyChanged ? 1 : 0;
        }
    } host;
    harness.processor().addListener(&host);

    // LIVE is set from a thread other than the message thread; after the join the reported latency
    // must still be 2880, because the change may reach the host only once the message thread runs.
    std::thread automation([&] { harness.set("live", 1.0f); });
    automation.join();
    EXPECT_EQ(harness.processor().getLatencySamples(), 2880) << "reported before the message thread ran";

    // runMessagesUntil pumps the message loop until the latency reads 0, after which the listener
    // must have heard exactly one latency change.
    EXPECT_TRUE(
        trillix::test::runMessagesUntil([&] { return harness.processor().getLatencySamples() == 0; }));
    EXPECT_EQ(host.latencyChanges, 1);
    harness.processor().removeListener(&host);
}

TEST(Processor, ReadsChoicesRoundedAndClampedAndSwitchesAboveHalf)
{
    ProcessorHarness harness;
    auto& tree = harness.processor().getParameters();
    struct Case
    {
        float stored;
        int index;
    };
    // Choice parameters are rounded to the nearest index and clamped to 0..2: 1.6 gives 2, -0.4
    // gives 0, 1.4 gives 1 and 7.0 gives 2. The raw values are stored directly, skipping the
    // parameters' own normalisation.
    for (const auto& c : {Case{1.6f, 2}, Case{-0.4f, 0}, Case{1.4f, 1}, Case{7.0f, 2}})
    {
        tree.getRawParameterValue("octave")->store(c.stored);
        tree.getRawParameterValue("type")->store(c.stored);
        const auto settings = harness.processor().readSettings();
        EXPECT_EQ(settings.octave, c.index) << c.stored;
        EXPECT_EQ(settings.type, c.index) << c.stored;
    }

    // Switches turn on only strictly above one half: 0.51 reads as on, exactly 0.5 as off.
    tree.getRawParameterValue("bypass")->store(0.51f);
    tree.getRawParameterValue("live")->store(0.5f);
    const auto settings = harness.processor().readSettings();
    EXPECT_TRUE(settings.bypass);
    EXPECT_FALSE(settings.live);
}

TEST(Processor, KeepsTheLastHostTempo)
{
    ProcessorHarness harness;
    harness.prepare(48000.0, 512);
    auto block = trillix::test::toBuffer(std::vector<float>(512, 0.0f), 2);

    // Before any block has brought a play head tempo, the settings hold 120 BPM.
    EXPECT_DOUBLE_EQ(harness.processor().readSettings().bpm, 120.0) << "no play head tempo yet";

    struct Step
    {
        std::optional<double> hostTempo;
        double used;
    };
    // Each step gives the play head a tempo and processes one silent block. Trace: 0 is refused so
    // 120 stays; no tempo keeps 120; 90 is taken; no tempo keeps 90; 0.5 and infinity are refused,
    // keeping 90; 240 is taken.
    for (const auto& step :
         {Step{0.0, 120.0}, Step{std::nullopt, 120.0}, Step{90.0, 90.0}, Step{std::nullopt, 90.0},
          Step{0.5, 90.0}, Step{std::numeric_limits<double>::infinity(), 90.0}, Step{240.0, 240.0}})
    {
        harness.setTempo(step.hostTempo);
        harness.process(block);
        EXPECT_DOUBLE_EQ(harness.processor().readSettings().bpm, step.used);
    }
}

TEST(Processor, LeavesEmptyBuffersAlone)
{
    // Blocks without channels or without samples must not start the engine: had the first of
    // them started it at MIX 0.2, the real audio that follows at MIX 1 would glide from 0.2
    // instead of starting right at 1, and would differ from a processor that never saw them.
    const auto input = trillix::test::sine(220.0, 48000.0, 2048, 0.4f);
    // Renders the same 2048-sample sine at MIX 1, optionally after one block with no channels and
    // one with no samples at MIX 0.2; the two renders are then compared sample by sample and must
    // match exactly.
    const auto render = [&input](bool emptyBlocksFirst)
    {
        ProcessorHarness harness;
        harness.prepare(48000.0, 512);
        if (emptyBlocksFirst)
        {
            harness.set("mix", 0.2f);
            juce::MidiBuffer midi;
            // The empty blocks must also come back with their shapes unchanged.
            juce::AudioBuffer<float> noChannels(0, 512);
            harness.processor().processBlock(noChannels, midi);
            EXPECT_EQ(noChannels.getNumChannels(), 0);
            EXPECT_EQ(noChannels.getNumSamples(), 512);

            juce::AudioBuffer<float> noSamples(2, 0);
            harness.processor().processBlock(noSamples, midi);
            EXPECT_EQ(noSamples.getNumChannels(), 2);
            EXPECT_EQ(noSamples.getNumSamples(), 0);
        }
        harness.set("mix", 1.0f);
        auto buffer = trillix::test::toBuffer(input, 2);
        harness.process(buffer);
        return buffer;
    };

    const auto untouched = render(false);
    const auto afterEmptyBlocks = render(true);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < untouched.getNumSamples(); ++i)
            ASSERT_EQ(afterEmptyBlocks.getSample(channel, i), untouched.getSample(channel, i))
                << "channel " << channel << ", sample " << i;
}
} // namespace
