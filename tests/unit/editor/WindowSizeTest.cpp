/*
 * Checks windowsize, which keeps the editor's scale in a properties file under the user's home.
 * The tests cover where the file lives, how load limits stored values and falls back, and how save
 * writes. Each test runs inside a ScopedHome, and the expected path is built from its folder.
 * store writes a properties file by hand with one VALUE element, so load can be fed any stored
 * text.
 */
#include "editor/WindowSize.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

namespace
{
using trillix::test::ScopedHome;

const juce::String name = "Tovalin";

juce::File settingsFile(const ScopedHome& home)
{
    return home.path().getChildFile(".config/Fennick/Tovalin.settings");
}

void store(const ScopedHome& home, const juce::String& valueElement)
{
    const auto file = settingsFile(home);
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" +
                                     valueElement + "</PROPERTIES>\n"));
}

TEST(WindowSize, TheFileLivesInTheUsersApplicationDataFolderUnderTheMaker)
{
    ScopedHome home;
    EXPECT_EQ(windowsize::file(name), settingsFile(home));
}

TEST(WindowSize, LoadLimitsWhatWasStoredAndFallsBackToFullSize)
{
    struct Case
    {
        const char* stored; // nullptr: no value in the file
        float expected;
    };
    const Case cases[] = {{"3", 2.0f},    {"0.5", 0.75f}, {"1.25", 1.25f}, {"2", 2.0f},      {"0.75", 0.75f},
                          {"abc", 0.75f}, {"", 0.75f},    {"-4", 0.75f},   {"1e9999", 1.0f}, {nullptr, 1.0f}};
    // Stored values are limited to 0.75..2: "3" gives 2 and "0.5" gives 0.75. Non-numbers, empty
    // text and negatives also give 0.75, while an overflowing "1e9999" and a missing value both
    // fall back to 1.
    for (const auto& c : cases)
    {
        // A fresh home for each case, so no file carries over from the case before.
        ScopedHome home;
        if (c.stored != nullptr)
            store(home, "  <VALUE name=\"windowScale\" val=\"" + juce::String(c.stored) + "\"/>\n");
        else
            store(home, "  <VALUE name=\"somethingElse\" val=\"1.5\"/>\n");
        EXPECT_FLOAT_EQ(windowsize::load(name), c.expected) << (c.stored != nullptr ? c.stored : "(missing)");
    }
}

TEST(WindowSize, AMissingOrDamagedFileGivesFullSize)
{
    ScopedHome home;
    EXPECT_FLOAT_EQ(windowsize::load(name), 1.0f);
    EXPECT_FALSE(settingsFile(home).exists()) << "reading must not create the file";

    ASSERT_TRUE(settingsFile(home).getParentDirectory().createDirectory());
    // A truncated XML file also gives full size.
    ASSERT_TRUE(settingsFile(home).replaceWithText("<PROPERTIES><VALUE name=\"windowScale\" val="));
    EXPECT_FLOAT_EQ(windowsize::load(name), 1.0f);
}

TEST(WindowSize, SaveWritesTheLimitedScaleWithFourDecimals)
{
    ScopedHome home;
    windowsize::save(name, 1.25f);
    auto xml = juce::parseXML(settingsFile(home));
    ASSERT_NE(xml, nullptr);
    auto* value = xml->getChildByAttribute("name", "windowScale");
    ASSERT_NE(value, nullptr);
    // The value is written with four decimals, so 1.25 is stored as "1.2500".
    EXPECT_EQ(value->getStringAttribute("val"), "1.2500");

    // 7 is limited to 2 before it is written, and load reads back the same 2.
    windowsize::save(name, 7.0f);
    EXPECT_FLOAT_EQ(windowsize::load(name), 2.0f);
    xml = juce::parseXML(settingsFile(home));
    EXPECT_EQ(xml->getChildByAttribute("name", "windowScale")->getStringAttribute("val"), "2.0000");
}

TEST(WindowSize, SavingTheSameScaleAgainLeavesTheFileAlone)
{
    ScopedHome home;
    windowsize::save(name, 1.5f);
    const auto file = settingsFile(home);
    // Backdating the file shows whether the next save rewrote it.
    const juce::Time longAgo(2001, 0, 1, 0, 0);
    ASSERT_TRUE(file.setLastModificationTime(longAgo));

    windowsize::save(name, 1.5f);
    EXPECT_EQ(file.getLastModificationTime(), longAgo);
    windowsize::save(name, 1.0f);
    // A different scale does rewrite the file.
    EXPECT_NE(file.getLastModificationTime(), longAgo);
}
} // namespace
