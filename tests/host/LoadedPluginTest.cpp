#include "../realtime/RealtimeGuard.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>

// Loads the built plug-in binaries with JUCE's own hosting, as a DAW would, and talks to them
// only through the plug-in formats.
namespace
{
enum class Format
{
    vst3,
    lv2
};

std::string formatName(Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

class LoadedPlugin
{
public:
    LoadedPlugin(Format format, double sampleRate, int blockSize)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        if (format == Format::vst3)
        {
            formats.addFormat(new juce::VST3PluginFormat());
            formats.getFormat(0)->findAllTypesForFile(found, TRILLIX_VST3_BUNDLE);
        }
        else
        {
            formats.addFormat(new juce::LV2PluginFormat());
            const auto bundle = juce::File(TRILLIX_LV2_BUNDLE);
            formats.getFormat(0)->searchPathsForPlugins(
                juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), false, false);
            formats.getFormat(0)->findAllTypesForFile(found, TRILLIX_LV2_URI);
        }

        if (found.isEmpty())
        {
            error = "no plug-in found in the " + formatName(format) + " binary";
            return;
        }
        description = *found[0];
        juce::String message;
        instance = formats.createPluginInstance(description, sampleRate, blockSize, message);
        error = message.toStdString();
    }

    juce::AudioPluginInstance* operator->() const { return instance.get(); }
    juce::AudioPluginInstance& get() const { return *instance; }
    bool loaded() const { return instance != nullptr; }

    juce::AudioProcessorParameter* parameter(const juce::String& name) const
    {
        for (auto* p : instance->getParameters())
            if (p->getName(64) == name)
                return p;
        return nullptr;
    }

    void set(const juce::String& name, float normalised) const
    {
        auto* p = parameter(name);
        ASSERT_NE(p, nullptr) << name;
        p->setValueNotifyingHost(normalised);
    }

    void prepare(double sampleRate, int blockSize) const
    {
        instance->setPlayConfigDetails(2, 2, sampleRate, blockSize);
        instance->prepareToPlay(sampleRate, blockSize);
    }

    // Processes a block, gives the plug-in's message-thread work (latency reports, restarts)
    // time to run, and processes again: LV2 reports latency through a port written in run().
    void processAndSettle() const
    {
        juce::AudioBuffer<float> block(2, 64);
        juce::MidiBuffer midi;
        for (int pass = 0; pass < 2; ++pass)
        {
            block.clear();
            instance->processBlock(block, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
        }
    }

    juce::PluginDescription description;
    std::string error;

private:
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

class LoadedPluginTest : public testing::TestWithParam<Format>
{
};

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
        ASSERT_GE(listed.size(), expected.size());
        listed.removeRange(expected.size(), listed.size());
        EXPECT_EQ(listed.joinIntoString(", "), expected.joinIntoString(", "));
        return;
    }

    // JUCE's LV2 host sorts parameters by URI and adds a bypass switch of its own; the order a
    // host shows comes from the order the bundle declares them in.
    listed.removeDuplicates(false);
    listed.sort(false);
    auto sortedExpected = expected;
    sortedExpected.sort(false);
    EXPECT_EQ(listed.joinIntoString(", "), sortedExpected.joinIntoString(", "));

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
    for (const auto& c : {Case{48000.0, 2880}, Case{44100.0, 2646}})
    {
        LoadedPlugin plugin(GetParam(), c.sampleRate, 512);
        ASSERT_TRUE(plugin.loaded()) << plugin.error;
        plugin.prepare(c.sampleRate, 512);
        plugin.processAndSettle();
        EXPECT_EQ(plugin->getLatencySamples(), c.latency) << c.sampleRate;

        plugin.set("Live", 1.0f);
        plugin.processAndSettle();
        EXPECT_EQ(plugin->getLatencySamples(), 0) << c.sampleRate << " with LIVE on";

        plugin.set("Live", 0.0f);
        plugin.processAndSettle();
        EXPECT_EQ(plugin->getLatencySamples(), c.latency) << c.sampleRate << " with LIVE off again";
    }
}

TEST_P(LoadedPluginTest, PassesAudioAndKeepsBypassAligned)
{
    constexpr double sampleRate = 48000.0;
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
    ASSERT_EQ(plugin->getNumPrograms(), expected.size());
    juce::StringArray listed;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        listed.add(plugin->getProgramName(i));

    // JUCE's LV2 host lists the bundle's presets in the order of their URIs.
    auto wanted = expected;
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
        first.processAndSettle();
        for (auto* parameter : first->getParameters())
            saved[parameter->getName(64)] = parameter->getCurrentValueAsText();
        first->getStateInformation(state);
    }
    ASSERT_GT(state.getSize(), 0u);

    LoadedPlugin second(GetParam(), 48000.0, 512);
    ASSERT_TRUE(second.loaded()) << second.error;
    second.prepare(48000.0, 512);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    second.processAndSettle();
    for (const auto* name : {"Chip", "Crunch", "Type", "Input", "Echo", "Mix"})
        EXPECT_EQ(second.parameter(name)->getCurrentValueAsText(), saved[name]) << name;
    EXPECT_NEAR(second.parameter("Chip")->getValue(), 0.8f, 1e-4f);
    EXPECT_NEAR(second.parameter("Type")->getValue(), 0.0f, 1e-4f);
}

// What a DAW's audio thread runs: the format wrapper's process call around our processBlock.
TEST_P(LoadedPluginTest, ProcessingThroughTheFormatNeverAllocates)
{
    constexpr double sampleRate = 48000.0;
    for (int blockSize : {64, 512})
    {
        LoadedPlugin plugin(GetParam(), sampleRate, blockSize);
        ASSERT_TRUE(plugin.loaded()) << plugin.error;
        plugin.prepare(sampleRate, blockSize);
        plugin.set("Chip", 1.0f);

        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        // JUCE's VST3 host (not the plug-in) sizes its channel list on its first call.
        block.clear();
        plugin->processBlock(block, midi);

        for (int b = 0; b < 64; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample(channel, i,
                                    0.3f * std::sin(0.05f * static_cast<float>(b * blockSize + i)));

            trillix::test::RealtimeViolations seen;
            {
                trillix::test::RealtimeGuard guard;
                plugin->processBlock(block, midi);
                seen = guard.violations();
            }
            ASSERT_EQ(seen.allocations + seen.deallocations, 0u)
                << formatName(GetParam()) << ", block " << b << " of " << blockSize << ": "
                << seen.allocations << " allocations, " << seen.deallocations << " releases";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadedPluginTest, testing::Values(Format::vst3, Format::lv2),
                         [](const testing::TestParamInfo<Format>& param) { return formatName(param.param); });
} // namespace
