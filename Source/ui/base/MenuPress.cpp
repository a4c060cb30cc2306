/*
 * Recognises context-menu clicks and keys and tracks one menu press from mouse down to mouse up:
 * begin sets the flag, active reads it during drags, and end clears it and reports whether it was
 * set.
 */
#include "ui/base/MenuPress.h"

namespace vaziv
{
bool isMenuClick(const juce::MouseEvent& event)
{
    return event.mods.isRightButtonDown() || (event.mods.isLeftButtonDown() && event.mods.isCtrlDown());
}

bool isMenuKey(const juce::KeyPress& key)
{
#if JUCE_LINUX || JUCE_BSD
    // X11's Menu keysym as JUCE's X11 peer reports it: the low byte marked as an extended key.
    constexpr int contextMenuKey = 0x67 | 0x10000000;
#elif JUCE_WINDOWS
    constexpr int contextMenuKey = 0x5d | 0x10000; // VK_APPS
#else
    constexpr int contextMenuKey = -1;
#endif
    // The menu key counts only with no modifier held, while F10 must come with exactly Shift.
    if (key.getKeyCode() == contextMenuKey && !key.getModifiers().isAnyModifierKeyDown())
        return true;
    return key == juce::KeyPress(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);
}

void addShowMenuAction(juce::AccessibilityActions& actions, const std::function<void()>& onMenu)
{
    if (onMenu)
        actions.addAction(juce::AccessibilityActionType::showMenu,
                          [&onMenu]
                          {
                              if (onMenu)
                                  onMenu();
                          });
}

bool MenuPress::begin(const juce::MouseEvent& event, const std::function<void()>& onMenu)
{
    menuPress = isMenuClick(event);
    if (menuPress && onMenu)
        onMenu();
    return menuPress;
}

bool MenuPress::end()
{
    const bool wasMenuPress = menuPress;
    menuPress = false;
    return wasMenuPress;
}
} // namespace vaziv
