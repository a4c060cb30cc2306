/*
 * Draws a dark header key and reports its lit state. paintButton fills a rounded body whose colour
 * follows the lit, hover, press and enabled states, then draws the icon and the texts from layout
 * in one glyph colour. stateFrom marks a key as selectable, and as selected while lit, only when
 * selectable is set.
 */
#include "ui/vaziv/DarkKey.h"

#include "ui/base/Palette.h"

namespace vaziv
{
DarkKey::DarkKey(const Fonts& fontPair, const juce::String& title, Icon glyph, const juce::String& keyText)
    : KeyButton(title)
    , icon(glyph)
    , text(keyText)
    , fonts(fontPair)
{
    setTitle(title);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

juce::AccessibleState DarkKey::stateFrom(juce::AccessibleState state) const
{
    // A key that is not selectable passes the state through unchanged, so a screen reader hears no
    // selection for it.
    if (!selectable)
        return state;
    state = state.withSelectable();
    return lit ? state.withSelected() : state;
}

Layout DarkKey::layout() const
{
    Layout result;
    // An empty text adds no item, so an icon-only key lays out nothing.
    if (text.isNotEmpty())
        result.texts.push_back({text, fonts.get(true, 12.0f, 0.06f), getLocalBounds().toFloat(),
                                juce::Justification::centred, Palette::get().text});
    return result;
}

void DarkKey::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto& palette = Palette::get();
    const auto bounds = getLocalBounds().toFloat();
    // The half-pixel inset puts the 1 px outline on pixel centres; jmax keeps the size at zero for
    // a key under 1 px.
    const juce::Rectangle<float> area(bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                                      juce::jmax(bounds.getWidth() - 1.0f, 0.0f),
                                      juce::jmax(bounds.getHeight() - 1.0f, 0.0f));

    auto body = lit ? palette.text : (highlighted ? palette.surfaceHover : palette.surface);
    if (down)
        body = body.darker(0.15f);
    // A disabled key overrides the lit, hover and press colours alike.
    if (!isEnabled())
        body = palette.surface.withAlpha(0.6f);
    g.setColour(body);
    g.fillRoundedRectangle(area, 6.0f);

    // Only an unlit key gets an edge; a lit key is a plain light body.
    if (!lit)
    {
        g.setColour(palette.edge);
        g.drawRoundedRectangle(area, 6.0f, 1.0f);
    }

    const auto glyph = lit ? palette.textOnLight : palette.text.withAlpha(isEnabled() ? 1.0f : 0.35f);
    if (icon != Icon::None)
        drawIcon(g, icon, juce::Rectangle<float>(18.0f, 18.0f).withCentre(area.getCentre()), glyph);
    // Texts are drawn in the glyph colour, not in their own colour from layout.
    for (const auto& item : layout().texts)
        item.draw(g, glyph);
    if (showsFocusRing())
        drawFocusRing(g, bounds, 6.5f);
}
} // namespace vaziv
