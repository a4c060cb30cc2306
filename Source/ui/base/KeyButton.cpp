/*
 * Gives KeyButton its keyboard and screen-reader behaviour and draws the kit's focus ring.
 * keyPressed routes the menu keys to onMenu and Space or Return to a click; KeyAccessibility
 * offers the same two actions to a screen reader, plus a read-only value and a state taken from
 * the button's virtual hooks.
 */
#include "ui/base/KeyButton.h"

#include "ui/base/MenuPress.h"
#include "ui/base/Palette.h"
#include "ui/base/ReadOnlyValue.h"

namespace vaziv
{
namespace
{
constexpr float ringWidth = 1.5f;
} // namespace

KeyButton::KeyButton(const juce::String& name)
    : juce::Button(name)
{
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
}

bool KeyButton::keyPressed(const juce::KeyPress& key)
{
    if (isMenuKey(key))
    {
        if (onMenu)
            onMenu();
        // The menu key counts as handled only when there is a menu, so without onMenu it goes on
        // to the parent or the host.
        return onMenu != nullptr;
    }
    const bool press =
        key == juce::KeyPress(juce::KeyPress::spaceKey) || key == juce::KeyPress(juce::KeyPress::returnKey);
    if (press && isEnabled())
    {
        triggerClick();
        return true;
    }
    return false;
}

namespace
{
// A key as a button: press clicks it, showMenu opens its menu when it has one.
class KeyAccessibility final : public juce::AccessibilityHandler
{
public:
    explicit KeyAccessibility(KeyButton& shown)
        : juce::AccessibilityHandler(shown, juce::AccessibilityRole::button, actionsFor(shown),
                                     interfacesFor(shown))
        , key(shown)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        return key.stateFrom(juce::AccessibilityHandler::getCurrentState());
    }
    juce::String getHelp() const override { return key.getTooltip(); }

private:
    static juce::AccessibilityActions actionsFor(KeyButton& key)
    {
        juce::AccessibilityActions actions;
        actions.addAction(juce::AccessibilityActionType::press,
                          [&key]
                          {
                              if (key.isEnabled())
                                  key.triggerClick();
                          });
        addShowMenuAction(actions, key.onMenu);
        return actions;
    }

    // Only keys that show a value get a value interface; valueText is called on each read, so the
    // screen reader hears the current choice.
    static Interfaces interfacesFor(const KeyButton& key)
    {
        if (!key.showsValue())
            return {};
        return ReadOnlyValue::interfaces([&key] { return key.valueText(); });
    }

    KeyButton& key;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> KeyButton::createAccessibilityHandler()
{
    return std::make_unique<KeyAccessibility>(*this);
}

void drawFocusRing(juce::Graphics& g, juce::Rectangle<float> edge, float cornerRadius, bool onAccent)
{
    g.setColour(onAccent ? Palette::get().text : Palette::get().accent);
    g.drawRoundedRectangle(edge.reduced(ringWidth / 2), cornerRadius, ringWidth);
}

void drawFocusRing(juce::Graphics& g, const juce::Path& edge)
{
    g.setColour(Palette::get().accent);
    g.strokePath(edge, juce::PathStrokeType(ringWidth));
}
} // namespace vaziv
