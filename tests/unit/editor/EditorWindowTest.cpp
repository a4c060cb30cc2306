/*
 * Tests the editor window's size and refresh behaviour: the scale read from a settings file at
 * opening, that opening writes nothing, that a resize is saved once after it ends, and the host's
 * resize limits. It also covers the refresh timer slowing in silence and stopping while hidden,
 * and the header title's layout. Tests write the settings file directly and reopen the editor so a
 * fresh one reads it.
 */
#include "EditorFixture.h"

#include "editor/WindowSize.h"
#include "support/MessageLoop.h"
#include "support/Signals.h"

namespace
{
using trillix::test::EditorFixture;

juce::File settingsFile()
{
    // Resolved against the home folder, which the fixture gives each test.
    return juce::File("~/.config/Fennick/Tovalin.settings");
}

// Writes a settings file holding only the windowScale value, taken as text so that unreadable
// values can be stored too.
void remember(const juce::String& value)
{
    ASSERT_TRUE(settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE(settingsFile().replaceWithText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"windowScale\" val=\"" +
        value + "\"/>\n</PROPERTIES>\n"));
}

class EditorWindow : public EditorFixture
{
protected:
    // The old editor is destroyed first, so the new one reads the settings afresh.
    void reopen()
    {
        closeEditor();
        openEditor();
    }
};

TEST_F(EditorWindow, OpensAtTheRememberedScale)
{
    struct Case
    {
        const char* stored;
        int width;
        int height;
    };
    // Stored scales are held between 0.75 and 2: 3 opens at 1920 by 1200, 0.5 and unreadable text
    // such as abc at 720 by 450, and no file at the design size.
    const Case cases[] = {
        {"3", 1920, 1200}, {"0.5", 720, 450}, {"1.25", 1200, 750}, {"abc", 720, 450}, {nullptr, 960, 600}};
    for (const auto& c : cases)
    {
        settingsFile().deleteFile();
        if (c.stored != nullptr)
            remember(c.stored);
        reopen();
        EXPECT_EQ(editor().getWidth(), c.width) << (c.stored != nullptr ? c.stored : "(missing)");
        EXPECT_EQ(editor().getHeight(), c.height);
        // One transform scales the whole design.
        EXPECT_EQ(editor().getContent().getBounds(), juce::Rectangle<int>(0, 0, 960, 600));
        // The content keeps its design bounds and its transform's x scale is the window width over
        // 960, so 1200 / 960 = 1.25.
        EXPECT_FLOAT_EQ(editor().getContent().getTransform().mat00, static_cast<float>(c.width) / 960.0f);
    }
}

TEST_F(EditorWindow, OpeningWritesNothing)
{
    settingsFile().deleteFile();
    reopen();
    // 800 ms gives any delayed save time to happen before the check.
    pump(800);
    EXPECT_FALSE(settingsFile().exists());

    remember("1.5");
    // An old modification time shows whether the file was rewritten, even with unchanged contents.
    const juce::Time longAgo(2001, 0, 1, 0, 0);
    ASSERT_TRUE(settingsFile().setLastModificationTime(longAgo));
    reopen();
    pump(800);
    EXPECT_EQ(settingsFile().getLastModificationTime(), longAgo);
}

TEST_F(EditorWindow, ADragIsSavedOnceWhenItEnds)
{
    settingsFile().deleteFile();
    // A drag is imitated by 22 resizes in 20-pixel steps at the 1.6 aspect ratio, 30 ms apart,
    // none of which may save.
    for (int width = 980; width <= 1400; width += 20)
    {
        editor().setSize(width, juce::roundToInt(width / 1.6));
        pump(30);
        ASSERT_FALSE(settingsFile().exists()) << "saved during the drag, at " << width;
    }
    // The save may come up to two seconds after the last resize; the stored scale is the last
    // width over 960.
    EXPECT_TRUE(trillix::test::runMessagesUntil([] { return settingsFile().exists(); }, 2000));
    EXPECT_NEAR(windowsize::load("Tovalin"), 1400.0f / 960.0f, 1e-4f);

    const juce::Time longAgo(2001, 0, 1, 0, 0);
    ASSERT_TRUE(settingsFile().setLastModificationTime(longAgo));
    pump(800);
    EXPECT_EQ(settingsFile().getLastModificationTime(), longAgo) << "written more than once";
}

TEST_F(EditorWindow, TheHostCanResizeOnlyWithinLimitsAtTheAspectRatio)
{
    // The limits are the design size at 0.75 and at 2, so 720 by 450 up to 1920 by 1200, at 1.6 to
    // 1.
    auto* constrainer = editor().getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1.6);
    EXPECT_EQ(constrainer->getMinimumWidth(), 720);
    EXPECT_EQ(constrainer->getMinimumHeight(), 450);
    EXPECT_EQ(constrainer->getMaximumWidth(), 1920);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1200);

    // 800 by 700 is far from 1.6, so checkBounds has to bend it to the ratio within the width
    // limits.
    juce::Rectangle<int> wanted(0, 0, 800, 700);
    constrainer->checkBounds(wanted, editor().getBounds(),
                             juce::Desktop::getInstance().getDisplays().getTotalBounds(true), false, false,
                             true, true);
    EXPECT_NEAR(static_cast<double>(wanted.getWidth()) / wanted.getHeight(), 1.6, 0.01);
    EXPECT_GE(wanted.getWidth(), 720);
    EXPECT_LE(wanted.getWidth(), 1920);

    // setScale is held to the same limits: 5 gives the largest width and 0.1 the smallest.
    editor().setScale(5.0f);
    EXPECT_EQ(editor().getWidth(), 1920);
    editor().setScale(0.1f);
    EXPECT_EQ(editor().getWidth(), 720);
}

TEST_F(EditorWindow, RefreshSlowsDownInSilenceAndSpeedsUpWithSound)
{
    EXPECT_EQ(editor().getTimerInterval(), 33);

    juce::AudioBuffer<float> silence(2, 512);
    juce::MidiBuffer midi;
    // Silent blocks are fed from inside the wait, so the processor keeps reporting silence until
    // the editor lowers its refresh to every 250 ms, within five seconds.
    const bool slowed = trillix::test::runMessagesUntil(
        [&]
        {
            silence.clear();
            processor().processBlock(silence, midi);
            return editor().getTimerInterval() == 250;
        },
        5000);
    EXPECT_TRUE(slowed) << "still refreshing every " << editor().getTimerInterval() << " ms";
    EXPECT_TRUE(editor().isIdle());

    // The output follows the input 60 ms later (LIVE is off), so a few blocks of a tone.
    const auto tone = trillix::test::toBuffer(trillix::test::sine(440.0, 48000.0, 512, 0.5f), 2);
    juce::AudioBuffer<float> block(2, 512);
    // Ten blocks of 512 samples at 48 kHz last about 107 ms, more than the 60 ms delay, so the
    // output carries sound.
    for (int b = 0; b < 10; ++b)
    {
        block.makeCopyOf(tone, true);
        processor().processBlock(block, midi);
    }
    // One timer call is enough for the interval to come back, without waiting for the slow tick.
    editor().timerCallback();
    EXPECT_EQ(editor().getTimerInterval(), 33) << "sound must bring the refresh back at once";
    EXPECT_FALSE(editor().isIdle());

    // Large windows refresh 15 times a second: twice the design size on this display.
    editor().setScale(2.0f);
    EXPECT_EQ(editor().getTimerInterval(), 66);
    // 1.5 still counts as a normal size, so the interval returns to 33 ms.
    editor().setScale(1.5f);
    EXPECT_EQ(editor().getTimerInterval(), 33);
}

TEST_F(EditorWindow, HiddenEditorsDoNotRefresh)
{
    EXPECT_TRUE(editor().isTimerRunning());
    // Visibility alone stops and restarts the timer.
    editor().setVisible(false);
    EXPECT_FALSE(editor().isTimerRunning());
    editor().setVisible(true);
    EXPECT_TRUE(editor().isTimerRunning());
}

TEST_F(EditorWindow, TheHeaderTitleFitsItsRoom)
{
    // The title is laid out in design units: its second line must end within 234 and its first
    // line's font must be between 7.5 and 9.5 high.
    const auto title = editor().getContent().layout();
    ASSERT_GE(title.texts.size(), 2u);
    EXPECT_EQ(title.texts[0].text, "TRILLIX");
    EXPECT_EQ(title.texts[1].text, "8-BIT EFFECT");
    EXPECT_LE(title.texts[1].area.getRight(), 234.0f + 0.01f);
    EXPECT_GE(title.texts[0].font.getHeight(), 7.5f);
    EXPECT_LE(title.texts[0].font.getHeight(), 9.5f);
}
} // namespace
