/*
 * Checks, for both the VST3 and the LV2 build, what a host sees through the format: parameter
 * names and order, display texts, reported latency, audio and bypass alignment, the factory
 * programs, and state carried between instances. Each test loads a fresh LoadedPlugin and asserts
 * it loaded before using it. Where JUCE's LV2 hosting orders parameters or programs by URI, the
 * tests compare sorted lists. They then check the declared order in the bundle's description file
 * instead.
 */
#include "LoadedPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>

namespace
{
using trillix::host::Format;
using trillix::host::formatName;
using trillix::host::LoadedPlugin;

class LoadedPluginTest : public testing::TestWithParam<Format>
{
};

// Lists are compared as joined strings, so a failure prints both whole lists.
TEST_P(LoadedPluginTest, ListsTenParametersByNameInOrder)
{
    LoadedPlugin plugin(GetParam(), 48000.0, 512);
    ASSERT_TRUE(plugin.loaded()) << plugin.error;
    EXPECT_EQ(plugin.description.name, "Trillix 8-Bit Effect");

    const juce::StringArray expected{"Chip", "Crunch", "Echo",   "Octave", "Type",
                                     "Mix",  "Input",  "Output", "Bypass", "Live"};
    juce::StringArray listed;
    for (auto* parameter : plugin->getParameters())
        listed.add(parameter->getName(64));

    if (GetParam() == Format::vst3)
    {
        // Extra parameters after the first ten are allowed and cut off before comparing.
        ASSERT_GE(listed.size(), expected.size());
        listed.removeRange(expected.size(), listed.size());
        EXPECT_EQ(listed.joinIntoString(", "), expected.joinIntoString(", "));
        return;
    }

    // JUCE's LV2 host sorts parameters by URI and adds a bypass switch of its own; the order a
    // host shows comes from the order the bundle declares them in.
    listed.removeDuplicates(false);
    // Duplicates were removed just above, so a repeated name cannot count twice. Both lists are
    // then sorted the same case-sensitive way, so only the set of names is compared.
    listed.sort(false);
    auto sortedExpected = expected;
    sortedExpected.sort(false);
    EXPECT_EQ(listed.joinIntoString(", "), sortedExpected.joinIntoString(", "));

    // The display order comes from the rdfs:label entries in dsp.ttl, so each label must appear
    // after the previous one. A missing label gives -1, which also fails, since previous starts at
    // -1.
    const auto description = juce::File(TRILLIX_LV2_BUNDLE).getChildFile("dsp.ttl").loadFileAsString();
    int previous = -1;
    for (const auto& name : expected)
    {
        const auto position = description.indexOf("rdfs:label \"" + name + "\"");
        EXPECT_GT(position, previous) << name << " is declared out of order";
        previous = position;
    }
}

TEST_P(LoadedPluginTest, ShowsParameterTextsThroughTheFormat)
{
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "LV2 control ports carry numbers only; hosts format them themselves";

    LoadedPlugin plugin(GetParam(), 48000.0, 512);
    ASSERT_TRUE(plugin.loaded()) << plugin.error;
    struct Case
    {
        const char* name;
        const char* text;
    };
    // The expected texts are those of a freshly loaded instance at its defaults; for example, Echo
    // at 0.2 reads "20 %".
    for (const auto& c : {Case{"Chip", "50 %"}, Case{"Echo", "20 %"}, Case{"Type", "Home 8-bit"},
                          Case{"Input", "0.0 dB"}, Case{"Octave", "0"}})
        EXPECT_EQ(plugin.parameter(c.name)->getCurrentValueAsText(), c.text) << c.name;
}

TEST_P(LoadedPluginTest, ReportsSixtyMillisecondsOfLatencyUnlessLive)
{
    struct Case
    {
        double sampleRate;
        int latency;
    };
    // Both cases are 60 ms: 0.06 × 48000 = 2880 and 0.06 × 44100 = 2646 samples.
    for (const auto& c : {Case{48000.0, 2880}, Case{44100.0, 2646}})
    {
        LoadedPlugin plugin(GetParam(), c.sampleRate, 512);
        ASSERT_TRUE(plugin.loaded()) << plugin.error;
        plugin.prepare(c.sampleRate, 512);
        // The report travels through the message thread (a VST3 restart, an LV2 port written in
        // the next run), so each check waits for it rather than for a fixed time.
        auto latencyBecomes = [&plugin](int samples)
        { return plugin.processUntil([&] { return plugin->getLatencySamples() == samples; }); };
        EXPECT_TRUE(latencyBecomes(c.latency)) << c.sampleRate << ": " << plugin->getLatencySamples();

        // Turning Live on must bring the reported latency to 0, and turning it off must restore
        // the full value. Each change uses the same wait.
        plugin.set("Live", 1.0f);
        EXPECT_TRUE(latencyBecomes(0)) << c.sampleRate << " with LIVE on: " << plugin->getLatencySamples();

        plugin.set("Live", 0.0f);
        EXPECT_TRUE(latencyBecomes(c.latency))
            << c.sampleRate << " with LIVE off again: " << plugin->getLatencySamples();
    }
}

TEST_P(LoadedPluginTest, PassesAudioAndKeepsBypassAligned)
{
    constexpr double sampleRate = 48000.0;
    // 480 samples divide the 48000-sample input exactly, so every copy in run() fills a whole
    // block and none reads past the input.
    constexpr int blockSize = 480;
    constexpr int latency = 2880;
    LoadedPlugin plugin(GetParam(), sampleRate, blockSize);
    ASSERT_TRUE(plugin.loaded()) << plugin.error;
    plugin.prepare(sampleRate, blockSize);

    const int length = 48000;
    std::vector<float> input(static_cast<size_t>(length));
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.3f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 *
                                                      static_cast<double>(i) / sampleRate));

    auto run = [&](bool bypassed)
    {
        // Both runs go through the same instance, so each resets it first and sets Bypass before
        // its first block.
        plugin->reset();
        plugin.set("Bypass", bypassed ? 1.0f : 0.0f);
        std::vector<float> output(static_cast<size_t>(length));
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += blockSize)
        {
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom(channel, 0, input.data() + start, blockSize);
            plugin->processBlock(block, midi);
            std::copy_n(block.getReadPointer(0), blockSize, output.begin() + start);
        }
        return output;
    };

    const auto processed = run(false);
    double energy = 0.0;
    for (auto sample : processed)
    {
        ASSERT_TRUE(std::isfinite(sample));
        energy += static_cast<double>(sample) * static_cast<double>(sample);
    }
    EXPECT_GT(energy, 1.0) << "the effect is silent";

    const auto bypassed = run(true);
    // Bypass must still delay by the reported latency, so output sample i equals input sample i −
    // 2880. Checking starts a further 2400 samples (50 ms at this rate) in, leaving the start of
    // the run unchecked.
    for (int i = latency + 2400; i < length; ++i)
        ASSERT_NEAR(bypassed[static_cast<size_t>(i)], input[static_cast<size_t>(i - latency)], 1e-5f)
            << "sample " << i;
}

TEST_P(LoadedPluginTest, OffersTheFifteenFactoryPresetsAsPrograms)
{
    LoadedPlugin plugin(GetParam(), 48000.0, 512);
    ASSERT_TRUE(plugin.loaded()) << plugin.error;

    const juce::StringArray expected{"Init",
                                     "Voice / Demo Scene",
                                     "Voice / Pocket Hero",
                                     "Voice / Chip Only",
                                     "Voice / Mic Practice",
                                     "Band / Live Band Cartridge",
                                     "Crush / Bitcrush Only",
                                     "Crush / Online Bitcrush",
                                     "Crush / Tracker Grit",
                                     "Crush / Glitch Mayhem",
                                     "Era / 16-Bit Sunset",
                                     "Era / Handheld Classic",
                                     "Era / Retro Grit",
                                     "Echo / Console Echo",
                                     "Echo / Low Chip Echo"};
    // The count is asserted first, so the names below are compared only against a list of the
    // expected length.
    ASSERT_EQ(plugin->getNumPrograms(), expected.size());
    juce::StringArray listed;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        listed.add(plugin->getProgramName(i));

    // JUCE's LV2 host lists the bundle's presets in the order of their URIs.
    auto wanted = expected;
    // For LV2 only the set of names is compared, with both sides sorted the same way.
    if (GetParam() == Format::lv2)
    {
        listed.sort(false);
        wanted.sort(false);
    }
    EXPECT_EQ(listed.joinIntoString("\n"), wanted.joinIntoString("\n"));
}

TEST_P(LoadedPluginTest, StateSavedInOneInstanceRestoresInAnother)
{
    juce::MemoryBlock state;
    std::map<juce::String, juce::String> saved;
    {
        LoadedPlugin first(GetParam(), 48000.0, 512);
        ASSERT_TRUE(first.loaded()) << first.error;
        first.prepare(48000.0, 512);
        first.set("Chip", 0.8f);
        first.set("Crunch", 0.1f);
        first.set("Type", 0.0f);
        first.set("Input", 0.25f);
        first.processUntil([] { return true; }); // one process call delivers the changes
        // The texts of every parameter are recorded as the first instance shows them, so they can
        // be compared with what the second instance restores.
        for (auto* parameter : first->getParameters())
            saved[parameter->getName(64)] = parameter->getCurrentValueAsText();
        first->getStateInformation(state);
    }
    ASSERT_GT(state.getSize(), 0u);

    LoadedPlugin second(GetParam(), 48000.0, 512);
    ASSERT_TRUE(second.loaded()) << second.error;
    second.prepare(48000.0, 512);
    // The restore may reach the parameters only after processing and message dispatch, so the wait
    // ends once Chip reads 0.8. Its result is not asserted; the checks below fail instead.
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    second.processUntil([&] { return std::abs(second.parameter("Chip")->getValue() - 0.8f) < 1e-4f; });
    // Echo and Mix were never changed, so their texts check that restoring leaves untouched
    // parameters as the first instance had them.
    for (const auto* name : {"Chip", "Crunch", "Type", "Input", "Echo", "Mix"})
        EXPECT_EQ(second.parameter(name)->getCurrentValueAsText(), saved[name]) << name;
    EXPECT_NEAR(second.parameter("Chip")->getValue(), 0.8f, 1e-4f);
    // Type at 0.0 is its first choice, which a restore that dropped the value would not
    // necessarily keep.
    EXPECT_NEAR(second.parameter("Type")->getValue(), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadedPluginTest, testing::Values(Format::vst3, Format::lv2),
                         [](const testing::TestParamInfo<Format>& param) { return formatName(param.param); });
} // namespace
