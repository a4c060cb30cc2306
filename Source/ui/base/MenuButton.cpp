/*
 * Routes mouse events through MenuPress first, so a menu click calls onMenu while its down, drag
 * and up never reach KeyButton's press handling.
 */
#include "ui/base/MenuButton.h"

namespace vaziv
{
void MenuButton::mouseDown(const juce::MouseEvent& event)
{
    if (!menuPress.begin(event, onMenu))
        KeyButton::mouseDown(event);
}

void MenuButton::mouseDrag(const juce::MouseEvent& event)
{
    if (!menuPress.active())
        KeyButton::mouseDrag(event);
}

void MenuButton::mouseUp(const juce::MouseEvent& event)
{
    if (!menuPress.end())
        KeyButton::mouseUp(event);
}
} // namespace vaziv
