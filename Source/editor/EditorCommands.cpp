// What the editor's keys, knobs and keyboard do, and MIDI learn driven from the editor.

#include "editor/ManualPage.h"
#include "editor/PresetBrowsing.h"
#include "editor/VazivEditor.h"

#include "state/Presets.h"
#include <ProductIdentity.h>

// Dispatches on the title a header key reports; a title matching none of these does nothing but
// refresh. refreshKeys runs in every case, so the A/B lights, undo/redo enablement and preset
// field show what the command changed.
void VazivEditor::headerKeyClicked(const juce::String& name)
{
    if (name == "Menu")
        showPresetMenu(true, header.menuKey);
    else if (name == "Save")
        launchSaveChooser();
    else if (name == "Previous preset")
        stepPreset(-1);
    else if (name == "Next preset")
        stepPreset(1);
    else if (name == "A")
        processor.selectCompareSlot(TOVAProcessor::Slot::A);
    else if (name == "B")
        processor.selectCompareSlot(TOVAProcessor::Slot::B);
    else if (name == "A>B")
        processor.copyAToB();
    else if (name == "Undo")
        undoHistory.undo();
    else if (name == "Redo")
        undoHistory.redo();
    else if (name == "Settings")
        showSettingsMenu();
    else if (name == "Help")
        manualpage::choose(TOVAProduct::manualAddress).launchInDefaultBrowser();
    refreshKeys();
}

void VazivEditor::stepPreset(int delta)
{
    // steppedProgram picks the neighbouring program in menu order and is told whether a user
    // preset is loaded; a negative result means there is no step to take, and the program stays as
    // it is.
    const int target = presetbrowsing::steppedProgram(TOVAPresets::menuOrder(), processor.getCurrentProgram(),
                                                      processor.getUserPresetName().isNotEmpty(), delta);
    if (target >= 0)
        processor.setCurrentProgram(target);
    refreshKeys();
}

void VazivEditor::setNormalisedInGesture(juce::RangedAudioParameter& target, float normalised)
{
    // Wrapping the single change in a begin/end gesture lets the host record it as one discrete
    // edit.
    target.beginChangeGesture();
    target.setValueNotifyingHost(normalised);
    target.endChangeGesture();
}

void VazivEditor::toggleEngage()
{
    toggleParam(TOVAParams::bypass);
}

void VazivEditor::toggleParam(const char* parameterID)
{
    // Treats the normalised value as a switch: below 0.5 becomes 1, anything else becomes 0. A
    // missing parameter is skipped, but the keys still refresh.
    if (auto* target = parameter(parameterID))
        setNormalisedInGesture(*target, target->getValue() < 0.5f ? 1.0f : 0.0f);
    refreshKeys();
}

juce::PopupMenu VazivEditor::choiceMenu(const juce::String& parameterID) const
{
    juce::PopupMenu menu;
    // PopupMenu takes a non-const look-and-feel pointer, hence the const_cast in this const
    // method.
    menu.setLookAndFeel(const_cast<vaziv::LookAndFeel*>(&lookAndFeel));
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameter(parameterID)))
        for (int i = 0; i < choice->choices.size(); ++i)
            menu.addItem(i + 1, choice->choices[i].toUpperCase(), true, i == choice->getIndex());
    return menu;
}

void VazivEditor::chooseChoice(const juce::String& parameterID, int itemID)
{
    // ID 0 (a dismissed menu) and an unknown parameter change nothing.
    if (auto* target = parameter(parameterID); target != nullptr && itemID > 0)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*>(target);
        const int last = choice != nullptr ? choice->choices.size() - 1 : 0;
        // Clamps the picked item into the choice range; for example, item 5 on a three-choice
        // parameter gives index 2. A non-choice parameter only ever gets index 0.
        const int index = juce::jlimit(0, juce::jmax(last, 0), itemID - 1);
        setNormalisedInGesture(*target, target->convertTo0to1(static_cast<float>(index)));
    }
    refreshKeys();
}

bool VazivEditor::keyPressed(const juce::KeyPress& key)
{
    // Tab walks the controls; inside an overlay the overlay keeps it.
    const auto mods = key.getModifiers();
    // Tab without Command or Alt moves focus, and Shift reverses the direction; while the notices
    // overlay is visible, Tab falls through for the overlay to handle.
    if (key.isKeyCode(juce::KeyPress::tabKey) && !mods.isCommandDown() && !mods.isAltDown() &&
        !noticesOverlay.isVisible())
    {
        moveFocus(!mods.isShiftDown());
        return true;
    }

    // Escape is claimed only while a learn is pending; otherwise it stays unhandled.
    if (key.isKeyCode(juce::KeyPress::escapeKey) && learnTarget.isNotEmpty())
    {
        cancelLearn();
        return true;
    }

    if (mods.isCommandDown())
    {
        const auto code = key.getKeyCode();
        // Both letter cases are tested, since the reported key code may be either.
        const bool isY = code == 'Y' || code == 'y';
        const bool isZ = code == 'Z' || code == 'z';
        if (isY || isZ)
        {
            // Command+Y and Command+Shift+Z redo; plain Command+Z undoes.
            if (isY || mods.isShiftDown())
                undoHistory.redo();
            else
                undoHistory.undo();
            refreshKeys();
            return true;
        }
    }
    // Returning false passes unhandled keys on to the parent.
    return false;
}

//==============================================================================
juce::PopupMenu VazivEditor::learnMenuFor(const juce::String& parameterID) const
{
    juce::PopupMenu menu;
    auto* target = parameter(parameterID);
    // An unknown parameter gives an empty menu, which showLearnMenu treats as nothing to show.
    if (target == nullptr)
        return menu;

    menu.setLookAndFeel(const_cast<vaziv::LookAndFeel*>(&lookAndFeel));
    menu.addSectionHeader(target->getName(32));
    // The learn item turns into a cancel item while this parameter is the one awaiting a
    // controller.
    if (parameterID == learnTarget)
        menu.addItem(cancelLearnItem, "Cancel MIDI Learn");
    else
        menu.addItem(learnItem, "MIDI Learn");

    int cc = -1;
    int channel = -1;
    // getMappingFor fills cc and channel only when a mapping exists; otherwise a disabled
    // placeholder takes the forget slot.
    if (midiLearn.getMappingFor(parameterID, cc, channel))
        menu.addItem(forgetItem,
                     "Forget CC " + juce::String(cc) + " (channel " + juce::String(channel) + ")");
    else
        menu.addItem(forgetItem, "No MIDI controller mapped", false);
    menu.addSeparator();
    menu.addItem(clearAllItem, "Clear all MIDI mappings");
    return menu;
}

void VazivEditor::showLearnMenu(const juce::String& parameterID)
{
    auto menu = learnMenuFor(parameterID);
    // The menu is empty only when the parameter is unknown.
    if (menu.getNumItems() == 0)
        return;
    const auto options =
        juce::PopupMenu::Options().withTargetComponent(this).withMousePosition().withStandardItemHeight(
            menuItemHeight());
    showMenu(menu, options,
             [this, parameterID](int item)
             {
                 // 0 means the menu was dismissed.
                 if (item > 0)
                     learnChosen(parameterID, item);
             });
}

void VazivEditor::learnChosen(const juce::String& parameterID, int itemID)
{
    switch (itemID)
    {
        case learnItem:
            // The target is set before startLearn so that learnStateChanged knows which parameter
            // to bind once a controller is captured.
            learnTarget = parameterID;
            midiLearn.startLearn();
            break;
        case forgetItem:
            if (parameterID.isNotEmpty())
                midiLearn.removeMapping(parameterID);
            break;
        case clearAllItem:
            midiLearn.clearAllMappings();
            break;
        case cancelLearnItem:
            cancelLearn();
            break;
        default:
            break;
    }
    // Runs after every choice so the ring appears on, or leaves, the knob being learnt.
    refreshLearnRings();
}

void VazivEditor::learnStateChanged()
{
    using State = MidiLearnManager::State;
    // A captured controller is bound to learnTarget, or the learn is cancelled when no target is
    // set. Learned and Idle both end the pending learn.
    switch (midiLearn.getState())
    {
        case State::Learned:
            // announceLearned reads learnTarget, so it must run before the clear.
            announceLearned();
            learnTarget.clear();
            break;
        case State::Idle:
            learnTarget.clear();
            break;
        case State::Captured:
            if (learnTarget.isNotEmpty())
                midiLearn.completeLearn(learnTarget);
            else
                midiLearn.cancel();
            break;
        case State::Listening:
            break;
    }
}

void VazivEditor::announceLearned()
{
    int controller = 0, channel = 0;
    auto* target = parameter(learnTarget);
    if (target != nullptr && midiLearn.getMappingFor(learnTarget, controller, channel))
        announce(target->getName(64) + " follows MIDI controller " + juce::String(controller) +
                 " on channel " + juce::String(channel));
}

void VazivEditor::cancelLearn()
{
    // The announcement is made only when a learn was actually pending, so cancelling while idle
    // stays silent.
    if (learnTarget.isNotEmpty())
        announce("MIDI learn cancelled");
    learnTarget.clear();
    // The manager is cancelled only if it is not already idle.
    if (midiLearn.getState() != MidiLearnManager::State::Idle)
        midiLearn.cancel();
    refreshLearnRings();
}

void VazivEditor::refreshLearnRings()
{
    // Once the state is Learned, no ring shows, even before learnTarget is cleared.
    const bool learned = midiLearn.getState() == MidiLearnManager::State::Learned;
    for (const auto& [parameterID, knob] : knobs())
    {
        const bool ring = !learned && learnTarget == parameterID;
        // Repaints only knobs whose ring flips, since refreshAll calls this on every timer tick.
        if (knob->learning != ring)
        {
            knob->learning = ring;
            knob->repaint();
        }
    }
}
