#include "ui/base/MenuPress.h"

namespace vaziv
{
bool isMenuClick(const juce::MouseEvent& event)
{
    return event.mods.isRightButtonDown() || (event.mods.isLeftButtonDown() && event.mods.isCtrlDown());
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
