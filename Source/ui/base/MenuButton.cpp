#include "ui/base/MenuButton.h"

namespace vaziv
{
void MenuButton::mouseDown(const juce::MouseEvent& event)
{
    if (!menuPress.begin(event, onMenu))
        juce::Button::mouseDown(event);
}

void MenuButton::mouseDrag(const juce::MouseEvent& event)
{
    if (!menuPress.active())
        juce::Button::mouseDrag(event);
}

void MenuButton::mouseUp(const juce::MouseEvent& event)
{
    if (!menuPress.end())
        juce::Button::mouseUp(event);
}
} // namespace vaziv
