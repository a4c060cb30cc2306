#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vaziv
{
// A button a keyboard user can reach: Tab stops on it, Space or Return presses it, and Shift+F10
// or the menu key calls onMenu. A mouse click never takes keyboard focus, so the host's own
// shortcuts (Space for its transport) keep working after a click; focus comes from the keyboard.
class KeyButton : public juce::Button
{
public:
    explicit KeyButton(const juce::String& name);

    std::function<void()> onMenu;

    bool keyPressed(const juce::KeyPress& key) override;

    // What a screen reader is told besides the title: a value (the choice shown, the preset's
    // name) for keys that show one, and the on/off or selected state.
    virtual bool showsValue() const { return false; }
    virtual juce::String valueText() const { return {}; }
    virtual juce::AccessibleState stateFrom(juce::AccessibleState state) const { return state; }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

protected:
    // The focus ring shows while the keyboard is on this button.
    bool showsFocusRing() const { return hasKeyboardFocus(false); }
};

// The kit's focus ring: an accent outline on a control's edge, or a light one around a control
// that is itself lit in the accent.
void drawFocusRing(juce::Graphics& g, juce::Rectangle<float> edge, float cornerRadius, bool onAccent = false);
void drawFocusRing(juce::Graphics& g, const juce::Path& edge);
} // namespace vaziv
