/*
 * Drives the editor's header keys, knobs, choice keys and learn menus with simulated clicks,
 * drags, wheel turns and key presses. Each test then checks the processor's parameters, compare
 * slot, program and undo history, and how the keys show them. The fixture's harness edits and
 * reads plain parameter values. refreshKeys and timerCallback are called directly where the editor
 * would otherwise wait for its timer.
 */
#include "EditorFixture.h"

#include "state/Presets.h"
#include "support/MessageLoop.h"

namespace
{
using trillix::test::EditorFixture;
using State = MidiLearnManager::State;

class EditorCommands : public EditorFixture
{
protected:
    void clickKey(const juce::String& name) { click(centreOf(editor().headerKey(name))); }
    // Plain values, not normalised: octave reads 2.0 and a fresh mix 1.0.
    float plain(const char* id) { return harness.plain(id); }
    bool activeMenuOrModal()
    {
        return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
    }
};

TEST_F(EditorCommands, CompareKeysSwitchCopyAndLightUp)
{
    auto& a = editor().headerKey("A");
    auto& b = editor().headerKey("B");
    EXPECT_TRUE(a.lit);
    EXPECT_FALSE(b.lit);

    harness.edit("chip", 0.2f);
    // Switching slots keeps each slot's settings, so B starts without A's 0.2 edit.
    clickKey("B");
    EXPECT_EQ(processor().getActiveSlot(), TOVAProcessor::Slot::B);
    EXPECT_FALSE(a.lit);
    EXPECT_TRUE(b.lit);

    harness.edit("chip", 0.9f);
    // On B, A>B copies A's 0.2 over B's 0.9, and B shows 0.2.
    clickKey("A>B"); // on B: A's settings over these
    EXPECT_NEAR(plain("chip"), 0.2f, 1e-4f);

    clickKey("A");
    EXPECT_TRUE(a.lit);
    EXPECT_FALSE(b.lit);
    harness.edit("chip", 0.7f);
    // On A, A>B copies A's 0.7 into B, and switching to B shows it.
    clickKey("A>B"); // on A: A into B
    clickKey("B");
    EXPECT_NEAR(plain("chip"), 0.7f, 1e-4f);
}

TEST_F(EditorCommands, UndoAndRedoKeysFollowTheHistory)
{
    auto& undo = editor().headerKey("Undo");
    auto& redo = editor().headerKey("Redo");
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());

    harness.edit("echo", 0.6f);
    // An edit through the harness does not update the keys by itself; refreshKeys makes them
    // follow the history.
    editor().refreshKeys();
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());

    clickKey("Undo");
    // 0.2 is echo's value in a fresh instance, so one undo reaches the start of the history.
    EXPECT_NEAR(plain("echo"), 0.2f, 1e-4f);
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_TRUE(redo.isEnabled());

    clickKey("Redo");
    EXPECT_NEAR(plain("echo"), 0.6f, 1e-4f);
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());
}

TEST_F(EditorCommands, PresetKeysWrapAroundAndLeaveAUserPreset)
{
    const auto& order = TOVAPresets::menuOrder();
    ASSERT_GE(order.size(), 2u);
    auto& field = editor().getPresetField();

    processor().setCurrentProgram(order.back());
    // Next from the last entry wraps to the first, which is Init, tagged FACTORY.
    clickKey("Next preset");
    EXPECT_EQ(processor().getCurrentProgram(), order.front());
    EXPECT_EQ(field.name, "Init");
    EXPECT_EQ(field.tag, "FACTORY");

    clickKey("Previous preset");
    EXPECT_EQ(processor().getCurrentProgram(), order.back());
    // order holds program indices into all(), so the field shows that preset's name.
    EXPECT_EQ(field.name, TOVAPresets::all()[static_cast<size_t>(order.back())].name);

    processor().setCurrentProgram(order[3]);
    processor().setUserPresetName("Night Lead");
    editor().refreshKeys();
    EXPECT_EQ(field.name, "Night Lead");
    EXPECT_EQ(field.tag, "USER");
    // Leaving a user preset does not step from the program it was based on. From order[3], Next
    // goes to order.front(), and Previous below goes to order.back().
    clickKey("Next preset");
    EXPECT_EQ(processor().getCurrentProgram(), order.front());
    EXPECT_EQ(field.tag, "FACTORY");

    // Set again, because stepping away cleared the user preset.
    processor().setUserPresetName("Night Lead");
    clickKey("Previous preset");
    EXPECT_EQ(processor().getCurrentProgram(), order.back());
}

TEST_F(EditorCommands, ThePresetFieldOpensTheListWithoutFileCommands)
{
    bool clicked = false;
    auto& field = editor().getPresetField();
    const auto original = field.onClick;
    // The original handler is kept and called, so the click still opens the list while being
    // recorded.
    field.onClick = [&]
    {
        clicked = true;
        original();
    };
    click(centreOf(field));
    EXPECT_TRUE(clicked);
    // dismissAllActiveMenus returns true only when a menu was open, which proves the click opened
    // the list.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the preset list did not open";

    juce::StringArray texts;
    // The list built with false must hold the presets but neither reset nor the save item.
    const auto menu = editor().buildMainMenu(false);
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        texts.add(it.getItem().text);
    EXPECT_TRUE(texts.contains("Init"));
    EXPECT_FALSE(texts.contains("Reset to default"));
    EXPECT_FALSE(texts.contains(juce::String("Save preset") + juce::String::charToString(0x2026)));
}

TEST_F(EditorCommands, AKnobDragIsOneUndoStep)
{
    auto& chip = editor().knobFor("chip");
    const auto centre = centreOf(chip) + juce::Point<float>(0.0f, 14.0f); // inside the round body
    // Dragged up 120 pixels in 12 moves, chip goes from 0.5 past 0.75. One undo must reach 0.5
    // with nothing left, so the whole gesture was one step.
    drag(centre, centre + juce::Point<float>(0.0f, -120.0f), 12);
    EXPECT_GT(plain("chip"), 0.75f);

    auto& history = processor().getUndoHistory();
    history.undo();
    EXPECT_NEAR(plain("chip"), 0.5f, 1e-4f);
    EXPECT_FALSE(history.canUndo()) << "the drag made more than one step";
}

TEST_F(EditorCommands, AWheelBurstIsOneUndoStep)
{
    auto& echo = editor().knobFor("echo");
    for (int step = 0; step < 5; ++step)
        wheel(centreOf(echo) + juce::Point<float>(0.0f, 12.0f), 0.2f);
    EXPECT_GT(plain("echo"), 0.21f);

    auto& history = processor().getUndoHistory();
    history.undo();
    EXPECT_NEAR(plain("echo"), 0.2f, 1e-4f);
    EXPECT_FALSE(history.canUndo()) << "the burst made more than one step";
}

TEST_F(EditorCommands, DoubleClickAndAltClickReturnKnobsToTheirDefaults)
{
    harness.edit("crunch", 0.9f);
    harness.edit("mix", 0.3f);
    auto& crunch = editor().knobFor("crunch");
    const auto at = centreOf(crunch) + juce::Point<float>(0.0f, 14.0f);
    doubleClick(at);
    // Defaults differ per knob: crunch returns to 0.5 and mix to 1.0, so each is checked against
    // its own.
    EXPECT_NEAR(plain("crunch"), 0.5f, 1e-4f) << "double-click";

    const auto altClick =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    // Set away from the default again, so the Alt-click has something to reset.
    harness.edit("crunch", 0.9f);
    click(at, altClick);
    EXPECT_NEAR(plain("crunch"), 0.5f, 1e-4f) << "Alt-click on CRUNCH";

    auto& mix = editor().knobFor("mix");
    doubleClick(centreOf(mix));
    EXPECT_NEAR(plain("mix"), 1.0f, 1e-4f) << "double-click on MIX";
    harness.edit("mix", 0.3f);
    click(centreOf(mix), altClick);
    EXPECT_NEAR(plain("mix"), 1.0f, 1e-4f) << "Alt-click on MIX";
}

TEST_F(EditorCommands, RightClickOnEngageOpensTheLearnMenuWithoutToggling)
{
    auto& engage = editor().getEngageKey();
    // A 34 by 34 area near the key's right edge, mapped into the view's coordinates because click
    // works in view coordinates.
    const auto disc = view->getLocalArea(&engage, juce::Rectangle<int>(engage.getWidth() - 36, 3, 34, 34));
    click(disc.getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
    pump(50);
    // A right-click leaves bypass at 0 and opens a menu, which the next line both proves and
    // closes.
    EXPECT_EQ(plain("bypass"), 0.0f);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "no learn menu";

    click(disc.getCentre().toFloat());
    EXPECT_EQ(plain("bypass"), 1.0f);
    // engaged is the inverse of bypass: bypass at 1 shows as not engaged.
    EXPECT_FALSE(engage.engaged);
}

TEST_F(EditorCommands, EngageThenUndoTurnsTheEffectBackOn)
{
    // Called directly, so the engage change goes through the same undo history as the key.
    editor().toggleEngage();
    EXPECT_EQ(plain("bypass"), 1.0f);
    EXPECT_FALSE(editor().getEngageKey().engaged);
    clickKey("Undo");
    EXPECT_EQ(plain("bypass"), 0.0f);
    EXPECT_TRUE(editor().getEngageKey().engaged);
}

TEST_F(EditorCommands, KeyboardUndoRedoAndEscape)
{
    harness.edit("chip", 0.8f);
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    // key reports whether the editor consumed the press. Plain Z is left unconsumed, and chip
    // keeps its value.
    EXPECT_FALSE(key(juce::KeyPress('z', {}, 'z'))) << "plain Z belongs to the host";
    EXPECT_NEAR(plain("chip"), 0.8f, 1e-4f);

    EXPECT_TRUE(key(juce::KeyPress('z', ctrl, 0)));
    EXPECT_NEAR(plain("chip"), 0.5f, 1e-4f);
    // Ctrl+Shift+Z and Ctrl+Y both redo: the first redo restores 0.8, then after another undo
    // Ctrl+Y restores it too.
    EXPECT_TRUE(key(juce::KeyPress('z', juce::ModifierKeys(ctrl | shift), 0)));
    EXPECT_NEAR(plain("chip"), 0.8f, 1e-4f);
    EXPECT_TRUE(key(juce::KeyPress('z', ctrl, 0)));
    EXPECT_TRUE(key(juce::KeyPress('y', ctrl, 0)));
    EXPECT_NEAR(plain("chip"), 0.8f, 1e-4f);

    // Escape returns false when nothing is listening, and true when it cancels learning and clears
    // the target.
    EXPECT_FALSE(editor().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << "nothing to cancel";
    editor().learnChosen("chip", VazivEditor::learnItem);
    EXPECT_EQ(processor().getMidiLearn().getState(), State::Listening);
    EXPECT_TRUE(editor().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(processor().getMidiLearn().getState(), State::Idle);
    EXPECT_TRUE(editor().getLearnTarget().isEmpty());
}

TEST_F(EditorCommands, ChoiceKeysOpenTheirMenusAndSetTheChoice)
{
    auto menu = editor().choiceMenu("octave");
    juce::StringArray texts;
    int ticked = 0;
    // Item IDs are choice index plus one. The ticked "0" is ID 2, so ID 3 chosen below sets octave
    // to 2.0, and type ID 1 sets 0.0.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        texts.add(it.getItem().text);
        if (it.getItem().isTicked)
            ticked = it.getItem().itemID;
    }
    EXPECT_EQ(texts, juce::StringArray({"-1 OCT", "0", "+1 OCT"}));
    EXPECT_EQ(ticked, 2);
    // A knob parameter has no choice menu.
    EXPECT_EQ(editor().choiceMenu("chip").getNumItems(), 0);

    click(centreOf(editor().getTypeKey()));
    pump(50);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "TYPE opened no menu";

    editor().chooseChoice("octave", 3);
    editor().chooseChoice("type", 1);
    EXPECT_EQ(plain("octave"), 2.0f);
    EXPECT_EQ(plain("type"), 0.0f);
    EXPECT_EQ(editor().getOctaveKey().getButtonText(), "OCTAVE\n+1 OCT");
    EXPECT_EQ(editor().getTypeKey().getButtonText(), "TYPE\nHANDHELD");
    processor().getUndoHistory().undo();
    // One undo reverts only the last choice, type, back to 1.
    EXPECT_EQ(plain("type"), 1.0f) << "a choice is one undo step";
}

TEST_F(EditorCommands, LiveKeyTogglesLiveAndFollowsIt)
{
    auto& live = editor().getLiveKey();
    EXPECT_FALSE(live.getToggleState());
    click(centreOf(live));
    EXPECT_EQ(plain("live"), 1.0f);
    EXPECT_TRUE(live.getToggleState());
    // A change from outside the editor reaches the key only after refreshKeys.
    harness.set("live", 0.0f);
    editor().refreshKeys();
    EXPECT_FALSE(live.getToggleState());
}

TEST_F(EditorCommands, LearningFromTheMenuEndsTheRingOnTheNextTick)
{
    auto& learn = processor().getMidiLearn();
    auto& chip = editor().knobFor("chip");
    auto menu = editor().learnMenuFor("chip");
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        texts.add(it.getItem().text);
    EXPECT_EQ(texts, juce::StringArray(
                         {"Chip", "MIDI Learn", "No MIDI controller mapped", "", "Clear all MIDI mappings"}));

    editor().learnChosen("chip", VazivEditor::learnItem);
    // The ring follows the learn state only on a timer tick, so one is run by hand.
    editor().timerCallback();
    EXPECT_TRUE(chip.learning);

    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(3, 21, 100), 0);
    harness.processMidi(midi);
    // The state reaches Learned through the message loop, so the test waits before the next tick.
    ASSERT_TRUE(trillix::test::runMessagesUntil([&] { return learn.getState() == State::Learned; }, 2000));
    editor().timerCallback();
    EXPECT_FALSE(chip.learning);
    int cc = 0;
    int channel = 0;
    ASSERT_TRUE(learn.getMappingFor("chip", cc, channel));
    EXPECT_EQ(cc, 21);
    EXPECT_EQ(channel, 3);

    texts.clear();
    const auto mapped = editor().learnMenuFor("chip");
    for (juce::PopupMenu::MenuItemIterator it(mapped); it.next();)
        texts.add(it.getItem().text);
    // Once mapped, the menu offers to forget that controller and channel.
    EXPECT_TRUE(texts.contains("Forget CC 21 (channel 3)"));

    editor().learnChosen("crunch", VazivEditor::learnItem);
    // While crunch is listening its menu has active items, among them the cancel item used next.
    EXPECT_TRUE(editor().learnMenuFor("crunch").containsAnyActiveItems());
    // Cancelling returns to Idle without creating a mapping, and the next tick clears crunch's
    // ring.
    editor().learnChosen("crunch", VazivEditor::cancelLearnItem);
    EXPECT_EQ(learn.getState(), State::Idle);
    EXPECT_FALSE(learn.getMappingFor("crunch", cc, channel));
    editor().timerCallback();
    EXPECT_FALSE(editor().knobFor("crunch").learning);
}

TEST_F(EditorCommands, ClosingTheEditorCancelsLearning)
{
    editor().learnChosen("echo", VazivEditor::learnItem);
    // Closing must stop listening and clear onStateChange, leaving no callback tied to the closed
    // editor.
    closeEditor();
    EXPECT_EQ(processor().getMidiLearn().getState(), State::Idle);
    EXPECT_FALSE(static_cast<bool>(processor().getMidiLearn().onStateChange));
}
} // namespace
