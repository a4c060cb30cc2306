/*
 * A kit push-button that paints itself with Draw::button. paintButton gathers hover, press,
 * enablement and focus into a State. It then passes that State and the toggle state to paintState,
 * which can also be called directly with any state.
 */
#include "ui/sparkkit/Key.h"

namespace sparkkit
{
Key::Key(const KitFonts& kitFonts, Finish keyFinish, const juce::String& keyText, juce::Colour accentColour,
         Icon keyIcon, bool hasLamp)
    : vaziv::MenuButton(keyText)
    , fonts(kitFonts)
    , finish(keyFinish)
    , accent(accentColour)
    , icon(keyIcon)
    , lamp(hasLamp)
{
    setButtonText(keyText);
    setTitle(keyText);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void Key::paintState(juce::Graphics& g, State state, bool on)
{
    const auto bounds = getLocalBounds().toFloat();
    // The body is inset half a unit at each side and one unit at top and bottom. This leaves room
    // for the shadow that pearlBody draws beyond it.
    const juce::Rectangle<float> area(bounds.getX() + 0.5f, bounds.getY() + 1.0f,
                                      juce::jmax(bounds.getWidth() - 1.0f, 0.0f),
                                      juce::jmax(bounds.getHeight() - 2.0f, 0.0f));
    Draw::button(g, fonts, finish, area, getButtonText(), on, state, accent, icon, lamp);
    if (state.focus)
        vaziv::drawFocusRing(g, bounds, juce::jmin(0.3f * area.getHeight(), 7.0f) + 1.0f, on);
}

void Key::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    State state;
    state.hover = highlighted;
    state.down = down;
    state.disabled = !isEnabled();
    state.focus = showsFocusRing();
    paintState(g, state, getToggleState());
}
} // namespace sparkkit
