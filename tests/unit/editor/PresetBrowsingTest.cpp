/*
 * Checks the presetbrowsing helpers: listing the user preset files in a folder, stepping through
 * the factory program order with wrap-around, and naming the current preset of a processor.
 * steppedProgram takes the menu order, the current program, whether a user preset is loaded, and a
 * step. It returns the program number reached, or -1.
 */
#include "editor/PresetBrowsing.h"
#include "support/ProcessorHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using trillix::test::TempFolder;

TEST(PresetBrowsing, UserPresetsComeInNaturalOrderIgnoringCase)
{
    TempFolder folder;
    // Only files with the preset extension directly in the folder count, so notes.txt and the file
    // in Old/ are left out. "lead 2" sorts before "Lead 10" by number, not by text.
    for (const char* name : {"Lead 10.tovalinpreset", "lead 2.tovalinpreset", "Bass.tovalinpreset",
                             "notes.txt", "Old/Deep.tovalinpreset"})
        folder.write(name, "x");

    juce::StringArray names;
    for (const auto& file : presetbrowsing::userPresetFiles(folder.path()))
        names.add(file.getFileNameWithoutExtension());
    EXPECT_EQ(names, juce::StringArray({"Bass", "lead 2", "Lead 10"}));
}

TEST(PresetBrowsing, AMissingFolderHasNoPresetsAndIsNotCreated)
{
    TempFolder folder;
    const auto missing = folder.file("Presets");
    EXPECT_TRUE(presetbrowsing::userPresetFiles(missing).isEmpty());
    EXPECT_FALSE(missing.exists());
}

TEST(PresetBrowsing, SteppingWrapsAroundTheMenuOrder)
{
    // The menu order differs from the program numbers: program 3 is second in the menu.
    const std::vector<int> order{0, 3, 1, 2};
    struct Case
    {
        int current;
        bool user;
        int delta;
        int expected;
    };
    const Case cases[] = {
        {2, false, 1, 0},  // last to first
        {0, false, -1, 2}, // first back to last
        {3, false, 1, 1},  {1, false, -1, 3}, {0, false, 9, 3},
        {3, false, -6, 2}, {7, false, 1, 3}, // not in the menu: counted from its start
        {1, true, 1, 0},                     // from a user preset: on to the first
        {1, true, -1, 2},                    // and back to the last
        {1, true, 0, 2},
    };
    // From 0 by 9: position 0 plus 9 wraps to 1 in a four-entry menu, which is program 3. A
    // program that is not in the menu counts from position 0. From a user preset, +1 lands on the
    // first entry, and -1 or 0 lands on the last.
    for (const auto& c : cases)
        EXPECT_EQ(presetbrowsing::steppedProgram(order, c.current, c.user, c.delta), c.expected)
            << "from " << c.current << (c.user ? " (user)" : "") << " by " << c.delta;
    // An empty order has nothing to step to and gives -1.
    EXPECT_EQ(presetbrowsing::steppedProgram({}, 0, false, 1), -1);
}

TEST(PresetBrowsing, NamesWithAndWithoutCategory)
{
    EXPECT_EQ(presetbrowsing::titleWithoutCategory("Voice / Demo Scene"), "Demo Scene");
    EXPECT_EQ(presetbrowsing::titleWithoutCategory("Init"), "Init");
    // Only the text up to the first " / " is dropped.
    EXPECT_EQ(presetbrowsing::titleWithoutCategory("A / B / C"), "B / C");

    trillix::test::ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setCurrentProgram(3);
    EXPECT_EQ(presetbrowsing::currentPresetName(processor), processor.getProgramName(3));
    processor.setUserPresetName("My Lead");
    // Once set, a user preset name takes the place of the program name.
    EXPECT_EQ(presetbrowsing::currentPresetName(processor), "My Lead");
}
} // namespace
