/*
 * Exercises the exact comparison of snapshots and the undo history that the processor exposes
 * through ProcessorHarness. Each test builds a fresh harness and drives parameter edits, preset
 * calls, host-style gestures or suspended recording. It then checks canUndo, canRedo and the plain
 * parameter values that undo and redo restore. The tests rely on the harness starting values, such
 * as chip at 0.5 and mix at 1.0 before any edit.
 */
#include "state/UndoHistory.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
using trillix::test::ProcessorHarness;

// Equality compares every value exactly and the tag as well. So nextafter's neighbouring float
// already differs, and a NaN on both sides, which is unequal to itself under IEEE rules, makes
// otherwise identical snapshots unequal.
TEST(Snapshot, EqualityIsExactAndNaNNeverMatches)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        tova::Snapshot a, b;
        bool equal;
    };
    const std::vector<Case> cases{
        {"same values and tag", {{0.1f, 0.2f}, "program:1"}, {{0.1f, 0.2f}, "program:1"}, true},
        {"both empty", {}, {}, true},
        {"another tag", {{0.1f}, "program:1"}, {{0.1f}, "user:x"}, false},
        {"another length", {{0.1f}, ""}, {{0.1f, 0.1f}, ""}, false},
        {"a tiny difference", {{0.1f}, ""}, {{std::nextafter(0.1f, 1.0f)}, ""}, false},
        {"NaN on both sides", {{nan}, ""}, {{nan}, ""}, false},
    };
    // Both operators are checked so that != stays the exact negation of == in every case.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
    }
}

TEST(UndoHistory, UndoAndRedoAnEdit)
{
    ProcessorHarness harness;
    auto& history = harness.processor().getUndoHistory();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());

    harness.edit("chip", 0.8f);
    EXPECT_TRUE(history.canUndo());
    history.undo();
    EXPECT_FLOAT_EQ(harness.plain("chip"), 0.5f);
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.canRedo());

    history.redo();
    EXPECT_FLOAT_EQ(harness.plain("chip"), 0.8f);
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

TEST(UndoHistory, AGestureThatChangedNothingIsSkipped)
{
    ProcessorHarness harness;
    auto& history = harness.processor().getUndoHistory();
    harness.edit("echo", 0.6f);
    auto* chip = harness.processor().getParameters().getParameter("chip");
    chip->beginChangeGesture(); // a click on a knob without moving it
    chip->endChangeGesture();

    // The empty begin/end pair on chip added no step, so this single undo reverts the echo edit
    // from 0.6 back to its starting 0.2.
    history.undo();
    EXPECT_FLOAT_EQ(harness.plain("echo"), 0.2f) << "undo went past the click to the edit before it";
}

TEST(UndoHistory, AnEditAfterUndoForgetsRedo)
{
    ProcessorHarness harness;
    auto& history = harness.processor().getUndoHistory();
    harness.edit("chip", 0.8f);
    history.undo();
    ASSERT_TRUE(history.canRedo());

    // A fresh edit after an undo drops the redo branch, so the redo below does nothing and chip
    // keeps its undone 0.5.
    harness.edit("mix", 0.3f);
    EXPECT_FALSE(history.canRedo());
    history.redo();
    EXPECT_FLOAT_EQ(harness.plain("chip"), 0.5f) << "nothing left to redo";
}

TEST(UndoHistory, KeepsTheNewest128Steps)
{
    ProcessorHarness harness;
    auto& history = harness.processor().getUndoHistory();
    constexpr int edits = 130;
    // Edit k (from 1) sets mix to k / 1000, so the state before edit k holds (k - 1) / 1000.
    for (int k = 1; k <= edits; ++k)
        harness.edit("mix", static_cast<float>(k) / 1000.0f);

    // The history holds only 128 steps, so the 130 edits leave 128 to undo. The steps for edits 1
    // and 2 are gone, so undoing everything stops at the value edit 2 set, 2 / 1000.
    int steps = 0;
    while (history.canUndo())
    {
        history.undo();
        ++steps;
    }
    EXPECT_EQ(steps, 128);
    EXPECT_FLOAT_EQ(harness.plain("mix"), 2.0f / 1000.0f) << "the state before the third edit";
}

TEST(UndoHistory, BulkChangesAreOneStepAndBringTheirPresetBack)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& history = processor.getUndoHistory();

    // Trace: program 3 sets chip to 1.0 with tag program:3, and the chip edit is one step. Naming
    // the preset Lead changes the tag without adding a step, and program 2 is a second step. So
    // the first undo brings back chip 0.1 under user:Lead, and the second brings back chip 1.0
    // under program:3.
    processor.setCurrentProgram(3);
    harness.edit("chip", 0.1f);
    processor.setUserPresetName("Lead");
    processor.setCurrentProgram(2); // changes several parameters at once

    history.undo();
    EXPECT_EQ(processor.presetTag(), "user:Lead");
    EXPECT_FLOAT_EQ(harness.plain("chip"), 0.1f);
    EXPECT_FLOAT_EQ(harness.plain("type"), 1.0f);
    EXPECT_FLOAT_EQ(harness.plain("octave"), 1.0f);

    history.undo();
    EXPECT_EQ(processor.presetTag(), "program:3");
    EXPECT_FLOAT_EQ(harness.plain("chip"), 1.0f);

    // resetToDefaults is likewise a single step, and undoing it brings back the tag program:3
    // together with its values.
    processor.resetToDefaults();
    EXPECT_EQ(processor.presetTag(), "program:0");
    history.undo();
    EXPECT_EQ(processor.presetTag(), "program:3");
    EXPECT_FLOAT_EQ(harness.plain("chip"), 1.0f);
}

TEST(UndoHistory, HostAutomationMakesNoSteps)
{
    ProcessorHarness harness;
    auto& history = harness.processor().getUndoHistory();
    auto* chip = harness.processor().getParameters().getParameter("chip");

    harness.set("chip", 0.9f); // a value change without a gesture
    EXPECT_FALSE(history.canUndo());

    // A full gesture begun on another thread leaves canUndo false, just like the gestureless set
    // before it.
    std::thread automation([chip] { // a host gesture from its own thread
        chip->beginChangeGesture();
        chip->setValueNotifyingHost(0.2f);
        chip->endChangeGesture();
    });
    automation.join();
    EXPECT_FALSE(history.canUndo());
}

TEST(UndoHistory, SuspendedGesturesMakeNoSteps)
{
    ProcessorHarness harness;
    auto& history = harness.processor().getUndoHistory();
    {
        // ScopedSuspend stops recording only for its scope. The mix edit after it is recorded
        // again, and undoing it restores mix to 1.0 while chip keeps 0.9.
        const tova::UndoHistory::ScopedSuspend suspend(history);
        harness.edit("chip", 0.9f);
        harness.edit("echo", 0.9f);
    }
    EXPECT_FALSE(history.canUndo());
    harness.edit("mix", 0.5f);
    history.undo();
    EXPECT_FLOAT_EQ(harness.plain("mix"), 1.0f);
    EXPECT_FLOAT_EQ(harness.plain("chip"), 0.9f) << "the suspended edits were never a step";
}
} // namespace
