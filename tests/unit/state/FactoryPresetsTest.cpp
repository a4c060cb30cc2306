/*
 * Tests the fifteen factory programs. Each program sets the eight preset parameters to its table
 * entry, uses the defaults for any parameter it does not name, and leaves bypass and live alone.
 * table lists the expected names and changes in program order, and withDefaults merges a row over
 * defaults to give all eight expected plain values. Further tests cover refusing out-of-range
 * indices, reloading without sending parameter changes, categories and menu order taken from the
 * name prefix, and the preset tags that record a program or a user preset name.
 */
#include "state/Presets.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace
{
using trillix::test::ProcessorHarness;

// Plain values of the eight preset parameters, in processor order.
using Values = std::map<std::string, float>;
// Plain values, not normalised; a program that does not name a parameter must leave it at these.
const Values defaults{{"chip", 0.5f}, {"crunch", 0.5f}, {"echo", 0.2f},  {"octave", 1.0f},
                      {"type", 1.0f}, {"mix", 1.0f},    {"input", 0.0f}, {"output", 0.0f}};

// Changes win over defaults: Demo Scene's chip 0.7 and echo 0.15 replace 0.5 and 0.2, and the
// other six keep their defaults.
Values withDefaults(const Values& changes)
{
    auto values = defaults;
    for (const auto& [id, value] : changes)
        values[id] = value;
    return values;
}

struct Expected
{
    const char* name;
    Values changes;
};

// Row order must match program indices, because the test looks up rows by program number.
const std::vector<Expected> table{
    {"Init", {}},
    {"Voice / Demo Scene", {{"chip", 0.7f}, {"echo", 0.15f}}},
    {"Voice / Pocket Hero", {{"type", 0.0f}, {"octave", 2.0f}, {"chip", 0.8f}, {"output", -0.5f}}},
    {"Voice / Chip Only", {{"chip", 1.0f}, {"output", -0.6f}}},
    {"Voice / Mic Practice", {{"crunch", 0.75f}, {"chip", 0.2f}}},
    {"Band / Live Band Cartridge", {{"chip", 0.3f}, {"crunch", 0.45f}}},
    {"Crush / Bitcrush Only", {{"chip", 0.0f}, {"echo", 0.0f}}},
    {"Crush / Online Bitcrush", {{"chip", 0.0f}, {"crunch", 0.85f}, {"echo", 0.0f}}},
    {"Crush / Tracker Grit", {{"chip", 0.0f}, {"crunch", 0.7f}}},
    {"Crush / Glitch Mayhem", {{"crunch", 1.0f}}},
    {"Era / 16-Bit Sunset", {{"type", 2.0f}, {"echo", 0.4f}, {"output", -0.7f}}},
    {"Era / Handheld Classic", {{"type", 0.0f}}},
    {"Era / Retro Grit", {{"type", 2.0f}, {"chip", 0.0f}, {"echo", 0.0f}}},
    {"Echo / Console Echo", {{"echo", 0.6f}, {"output", -0.8f}}},
    {"Echo / Low Chip Echo", {{"octave", 0.0f}, {"echo", 0.35f}}},
};

TEST(FactoryPresets, EveryProgramSetsItsValuesAndDefaultsTheRest)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    ASSERT_EQ(processor.getNumPrograms(), 15);
    ASSERT_EQ(TOVAPresets::count(), 15);
    // Non-default values go in first: each program must reset mix and input, while bypass and live
    // must survive every load.
    harness.set("bypass", 1.0f);
    harness.set("live", 1.0f);
    harness.set("mix", 0.3f);
    harness.set("input", 6.0f);

    // Twice through, so every program is also loaded over a different one.
    for (int round = 0; round < 2; ++round)
    {
        for (int index = 0; index < 15; ++index)
        {
            const auto& expected = table[static_cast<size_t>(index)];
            EXPECT_EQ(processor.getProgramName(index), expected.name);
            // indexOf must invert getProgramName, mapping each name back to its index.
            EXPECT_EQ(TOVAPresets::indexOf(expected.name), index);

            processor.setCurrentProgram(index);
            EXPECT_EQ(processor.getCurrentProgram(), index);
            for (const auto& [id, value] : withDefaults(expected.changes))
                EXPECT_NEAR(harness.plain(id.c_str()), value, 1.0e-5f) << expected.name << ": " << id;
            EXPECT_FLOAT_EQ(harness.plain("bypass"), 1.0f) << expected.name;
            EXPECT_FLOAT_EQ(harness.plain("live"), 1.0f) << expected.name;
        }
    }
}

TEST(FactoryPresets, OutOfRangeProgramsAreRefused)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setCurrentProgram(6);
    // capture snapshots every value, so any change made by a refused index would show in the
    // comparison.
    const auto before = processor.getUndoHistory().capture();

    for (int index : {15, -1, 1000})
    {
        EXPECT_EQ(processor.getProgramName(index), "") << index;
        processor.setCurrentProgram(index);
        EXPECT_EQ(processor.getUndoHistory().capture(), before) << index;
    }
    EXPECT_EQ(TOVAPresets::indexOf("Voice / Nobody"), -1);
}

TEST(FactoryPresets, LoadingTheCurrentProgramAgainTouchesNothing)
{
    struct Recorder : juce::AudioProcessorListener
    {
        int changes = 0;
        // Counts every parameter-change notification the processor sends to its listeners.
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    } host;

    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setCurrentProgram(10);
    processor.addListener(&host);
    // The listener is added only after the first load of program 10, so it observes only the
    // repeated load.
    processor.setCurrentProgram(10);
    processor.removeListener(&host);
    EXPECT_EQ(host.changes, 0);
}

TEST(FactoryPresets, CategoriesAndMenuOrder)
{
    struct Case
    {
        int index;
        const char* category;
    };
    const auto& presets = TOVAPresets::all();
    for (const auto& c : {Case{0, ""}, Case{1, "Voice"}, Case{5, "Band"}, Case{9, "Crush"}, Case{12, "Era"},
                          Case{14, "Echo"}})
        EXPECT_EQ(TOVAPresets::categoryOf(presets[static_cast<size_t>(c.index)]), c.category) << c.index;

    // The category is the text before the first " / "; a name without that exact separator has
    // none.
    EXPECT_EQ(TOVAPresets::categoryOf({"Lead / Bright / Wide", "", {}}), "Lead");
    EXPECT_EQ(TOVAPresets::categoryOf({"Lead/Bright", "", {}}), "") << "only \" / \" separates";

    std::vector<int> expected(15);
    std::iota(expected.begin(), expected.end(), 0);
    // The menu lists the programs in plain index order, 0 to 14.
    EXPECT_EQ(TOVAPresets::menuOrder(), expected);
    EXPECT_EQ(TOVAPresets::names().size(), 15);
}

TEST(FactoryPresets, PresetTags)
{
    struct Case
    {
        const char* tag;
        int program;
        const char* userName;
    };
    // Each tag is applied after program 7 was loaded and the user preset "Before" was named.
    for (const auto& c :
         {Case{"program:3", 3, ""}, Case{"program:14", 14, ""}, Case{"program:42", 0, ""},
          Case{"program:-1", 0, ""}, Case{"program:abc", 0, ""}, Case{"program:", 0, ""},
          Case{"user:My preset", 7, "My preset"}, Case{"user:a user:b", 7, "a user:b"}, Case{"", 7, "Before"},
          Case{"User:x", 7, "Before"}, Case{"programme:3", 7, "Before"}})
    {
        // A fresh harness for each case, so each tag meets program 7 and the name Before. Invalid
        // program numbers fall back to program 0 and clear the name. A user tag keeps everything
        // after its first "user:". Tags without an exact "program:" or "user:" prefix change
        // nothing.
        ProcessorHarness harness;
        auto& processor = harness.processor();
        processor.setCurrentProgram(7);
        processor.setUserPresetName("Before");
        processor.applyPresetTag(c.tag);
        EXPECT_EQ(processor.getCurrentProgram(), c.program) << c.tag;
        EXPECT_EQ(processor.getUserPresetName(), c.userName) << c.tag;
    }

    ProcessorHarness harness;
    harness.processor().setCurrentProgram(3);
    // presetTag works the other way: a loaded program gives program:N, and naming a user preset
    // afterwards switches the tag to user:.
    EXPECT_EQ(harness.processor().presetTag(), "program:3");
    harness.processor().setUserPresetName("My preset");
    EXPECT_EQ(harness.processor().presetTag(), "user:My preset");
}
} // namespace
