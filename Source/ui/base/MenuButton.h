#pragma once

#include "ui/base/KeyButton.h"
#include "ui/base/MenuPress.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vaziv
{
// A button whose menu click (right button, or left with Ctrl) calls onMenu instead: it neither
// presses nor toggles the button, and without onMenu it does nothing. Shift+F10 or the menu key
// call onMenu too. The editor uses onMenu for the MIDI-learn menu and the button's click handler
// for the ordinary action.
class MenuButton : public KeyButton
{
public:
    using KeyButton::KeyButton;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    MenuPress menuPress;
};
} // namespace vaziv
