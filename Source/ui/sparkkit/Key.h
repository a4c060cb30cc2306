#pragma once

#include "ui/base/MenuButton.h"
#include "ui/sparkkit/Basics.h"
#include "ui/sparkkit/Draw.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sparkkit
{
// The kit's push-button in the pearl finish; its on/off state is the button's toggle state. A
// menu click (right button or Ctrl-click) calls onMenu and neither presses nor toggles the key.
class Key : public vaziv::MenuButton
{
public:
    Key(const KitFonts& fonts, Finish finish, const juce::String& text, juce::Colour accent, Icon icon,
        bool lamp);

    // Paints as in the given state (the gallery shows every state this way).
    void paintState(juce::Graphics& g, State state, bool on);

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    KitFonts fonts;
    Finish finish;
    juce::Colour accent;
    Icon icon;
    bool lamp;
};
} // namespace sparkkit
