// HELP opens the manual the packages installed when there is one, the web page otherwise.

#include "editor/ManualPage.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
// The fallback address passed to choose, and compared with its result when no copy exists.
const juce::String web = "https://fennick.audio/trillix/manual";

TEST(ManualPage, TakesTheFirstInstalledCopyThatExistsElseTheWebPage)
{
    trillix::test::TempFolder folder;
    const juce::Array<juce::File> copies{folder.file("user/manual.html"), folder.file("local/manual.html"),
                                         folder.file("system/manual.html")};
    struct Case
    {
        std::vector<int> present;
        int chosen; // -1: the web page
    };
    // Each case lists indexes into copies. For example {1, 2} has the local and system copies, and
    // local, the earlier one in the list, wins.
    const Case cases[] = {{{}, -1}, {{2}, 2}, {{1, 2}, 1}, {{0, 2}, 0}, {{0, 1, 2}, 0}};
    for (const auto& c : cases)
    {
        // Each case starts from empty folders, so files left by the previous case cannot be
        // chosen.
        for (const auto& copy : copies)
            copy.getParentDirectory().deleteRecursively();
        for (const auto index : c.present)
            folder.write(copies[index].getRelativePathFrom(folder.path()), "<html></html>");
        const auto url = manualpage::choose(web, copies);
        if (c.chosen < 0)
            EXPECT_EQ(url.toString(false), web);
        else
        {
            EXPECT_TRUE(url.toString(false).startsWith("file:///")) << url.toString(false);
            EXPECT_EQ(url.getLocalFile(), copies[c.chosen]);
        }
    }
}

// install.sh puts the per-user manual here (tests/package checks that side).
TEST(ManualPage, FindsThePerUserInstallUnderHome)
{
    trillix::test::TempFolder home;
    const auto manual = home.write(".local/share/doc/trillix/manual.html", "<html></html>");
    // HOME points at the temporary folder only for the one-argument choose call, then it is
    // restored.
    const juce::String savedHome = std::getenv("HOME");
    ::setenv("HOME", home.path().getFullPathName().toRawUTF8(), 1);
    const auto chosen = manualpage::choose(web);
    ::setenv("HOME", savedHome.toRawUTF8(), 1);
    EXPECT_EQ(chosen.getLocalFile(), manual);
}
} // namespace
