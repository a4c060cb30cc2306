#include "support/MessageLoop.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <thread>

// A VST3 host sends its program choice inside the process call, on its audio thread.
namespace
{
using trillix::test::ProcessorHarness;

TEST(HostProgram, AProgramChosenOnTheAudioThreadIsLoadedByTheMessageThreadAsOneUndoStep)
{
    ProcessorHarness harness;
    harness.prepare(48000.0, 64);
    auto& processor = harness.processor();
    auto& undo = processor.getUndoHistory();
    ASSERT_FALSE(undo.canUndo());

    std::thread audio([&] { processor.setCurrentProgram(2); }); // "Voice / Pocket Hero"
    audio.join();

    ASSERT_TRUE(trillix::test::runMessagesUntil([&] { return processor.getCurrentProgram() == 2; }));
    // Pocket Hero: handheld era, "+1 oct", chip 80 %, output -0.5 dB, the rest at defaults.
    EXPECT_EQ(harness.plain("type"), 0.0f);
    EXPECT_EQ(harness.plain("octave"), 2.0f);
    EXPECT_NEAR(harness.plain("chip"), 0.8f, 1e-6f);
    EXPECT_NEAR(harness.plain("output"), -0.5f, 1e-5f);
    EXPECT_NEAR(harness.plain("echo"), 0.2f, 1e-6f);
    EXPECT_EQ(processor.presetTag(), "program:2");

    // One step back restores everything the program changed.
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(harness.plain("type"), 1.0f);
    EXPECT_EQ(harness.plain("octave"), 1.0f);
    EXPECT_NEAR(harness.plain("chip"), 0.5f, 1e-6f);
    EXPECT_NEAR(harness.plain("output"), 0.0f, 1e-5f);
    EXPECT_EQ(processor.presetTag(), "program:0");
    EXPECT_FALSE(undo.canUndo());
}
} // namespace
