#include "state/Presets.h"
#include "support/MessageLoop.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <thread>

// A VST3 host sends its program choice inside the process call, on its audio thread; an LV2
// host restores the program's preset on a thread of its own.
namespace
{
using trillix::test::ProcessorHarness;

// The engine hears a program from the next block on: before the message thread has loaded it
// into the parameters, the settings already are the ones the loaded parameters give.
TEST(HostProgram, AProgramChosenOnAnotherThreadReachesTheEngineBeforeTheParametersCarryIt)
{
    for (int program = 0; program < 15; ++program)
    {
        ProcessorHarness harness;
        harness.prepare(48000.0, 64);
        auto& processor = harness.processor();
        harness.set("chip", 0.05f); // away from every program's own value
        harness.set("mix", 0.3f);
        harness.set("live", 1.0f);

        std::thread chooser([&] { processor.setCurrentProgram(program); });
        chooser.join();
        const auto chosen = processor.readSettings();
        EXPECT_FLOAT_EQ(harness.plain("chip"), 0.05f) << "the parameters wait for the message thread";

        // Every program moves CHIP away from 5 %, all inside one message.
        ASSERT_TRUE(trillix::test::runMessagesUntil(
            [&] { return processor.getCurrentProgram() == program && harness.plain("chip") != 0.05f; }));
        const auto loaded = processor.readSettings();
        const auto name = TOVAPresets::all()[static_cast<size_t>(program)].name;
        EXPECT_EQ(chosen.chip, loaded.chip) << name;
        EXPECT_EQ(chosen.crunch, loaded.crunch) << name;
        EXPECT_EQ(chosen.echo, loaded.echo) << name;
        EXPECT_EQ(chosen.octave, loaded.octave) << name;
        EXPECT_EQ(chosen.type, loaded.type) << name;
        EXPECT_EQ(chosen.mix, loaded.mix) << name;
        EXPECT_EQ(chosen.inputDb, loaded.inputDb) << name;
        EXPECT_EQ(chosen.outputDb, loaded.outputDb) << name;
        EXPECT_EQ(chosen.mix, 1.0f) << name << ": no program keeps a mix set before it";
        EXPECT_TRUE(chosen.live && loaded.live) << name << ": programs leave LIVE alone";
    }
}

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
