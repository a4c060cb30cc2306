/*
 * Tests the processor's A/B compare, which keeps two slots of parameter values, each with its own
 * undo history and preset tag. selectCompareSlot switches between the slots, and copyAToB
 * overwrites B with A. normalisedValues reads the shown slot through the undo history's capture,
 * so each comparison is against the live normalised parameters. The harness's edit makes a change
 * that can be undone, which lets the tests follow each slot's own history.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using trillix::test::ProcessorHarness;
using Slot = TOVAProcessor::Slot;

std::vector<float> normalisedValues(TOVAProcessor& processor)
{
    return processor.getUndoHistory().capture().values;
}

TEST(Compare, EachSlotKeepsItsOwnSettings)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    harness.edit("chip", 0.2f);
    const auto slotA = normalisedValues(processor);

    processor.selectCompareSlot(Slot::B);
    EXPECT_EQ(processor.getActiveSlot(), Slot::B);
    EXPECT_EQ(normalisedValues(processor), slotA) << "B starts as a copy of A";
    EXPECT_FALSE(processor.getUndoHistory().canUndo()) << "B has no history yet";

    harness.edit("chip", 0.9f);
    harness.edit("type", 0.0f);
    const auto slotB = normalisedValues(processor);

    processor.selectCompareSlot(Slot::A);
    EXPECT_EQ(normalisedValues(processor), slotA);
    processor.selectCompareSlot(Slot::B);
    EXPECT_EQ(normalisedValues(processor), slotB);
    processor.selectCompareSlot(Slot::B);
    EXPECT_EQ(normalisedValues(processor), slotB) << "showing the shown slot changes nothing";
}

TEST(Compare, UndoStaysWithinTheSlot)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& history = processor.getUndoHistory();
    harness.edit("chip", 0.2f);
    harness.edit("echo", 0.4f);

    processor.selectCompareSlot(Slot::B);
    harness.edit("mix", 0.7f);
    history.undo();
    // Undoing B's only edit brings mix back to 1, its default, so B's first state was the copy of
    // A.
    EXPECT_FLOAT_EQ(harness.plain("mix"), 1.0f);
    EXPECT_FALSE(history.canUndo()) << "A's edits are out of B's reach";
    EXPECT_FLOAT_EQ(harness.plain("echo"), 0.4f);

    processor.selectCompareSlot(Slot::A);
    EXPECT_FALSE(history.canRedo());
    history.undo();
    history.undo();
    // Two undos take A back past both of its edits: chip returns to its default 0.5 and echo to
    // 0.2.
    EXPECT_FLOAT_EQ(harness.plain("chip"), 0.5f);
    EXPECT_FLOAT_EQ(harness.plain("echo"), 0.2f);
    EXPECT_FLOAT_EQ(harness.plain("mix"), 1.0f) << "B's edit never reached A";
    EXPECT_FALSE(history.canUndo());
}

TEST(Compare, CopyAToBWhileAIsShown)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.selectCompareSlot(Slot::B);
    harness.edit("crunch", 0.9f);
    const auto oldB = normalisedValues(processor);
    processor.selectCompareSlot(Slot::A);
    harness.edit("chip", 0.1f);
    const auto slotA = normalisedValues(processor);

    processor.copyAToB();
    // With A shown, the copy goes into the stored other slot, and the live values stay A's.
    EXPECT_EQ(normalisedValues(processor), slotA) << "nothing audible changes";
    EXPECT_EQ(processor.getOtherSlot().values, slotA);

    processor.selectCompareSlot(Slot::B);
    EXPECT_EQ(normalisedValues(processor), slotA);
    // The copy was recorded in B's own history, so switching to B and undoing once brings back B's
    // earlier values.
    processor.getUndoHistory().undo();
    EXPECT_EQ(normalisedValues(processor), oldB) << "undo in B brings the old B back";
}

TEST(Compare, CopyAToBWhileBIsShown)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& history = processor.getUndoHistory();
    harness.edit("chip", 0.3f);
    const auto slotA = normalisedValues(processor);
    processor.selectCompareSlot(Slot::B);

    processor.copyAToB();
    EXPECT_FALSE(history.canUndo()) << "B equal to A: nothing to copy, no step";

    harness.edit("echo", 0.8f);
    const auto oldB = normalisedValues(processor);
    // With B shown, the copy changes the live values and is recorded as a single undo step.
    processor.copyAToB();
    EXPECT_EQ(normalisedValues(processor), slotA);
    history.undo();
    EXPECT_EQ(normalisedValues(processor), oldB) << "one step brings the old B back";
}

TEST(Compare, ThePresetNameFollowsTheSlot)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setUserPresetName("Lead");
    processor.selectCompareSlot(Slot::B);
    // Loading program 4 while B is shown sets only B's tag, leaving A's user preset name in place.
    processor.setCurrentProgram(4);

    processor.selectCompareSlot(Slot::A);
    EXPECT_EQ(processor.presetTag(), "user:Lead");
    EXPECT_EQ(processor.getOtherSlot().tag, "program:4");
    processor.selectCompareSlot(Slot::B);
    EXPECT_EQ(processor.presetTag(), "program:4");
    EXPECT_EQ(processor.getCurrentProgram(), 4);
}
} // namespace
