/*
 * Draws the ENGAGE power switch. disc() places a 34 px circle against the right edge, centred
 * vertically, and hit testing, painting and the focus ring all derive from it. layout puts the
 * label in the space to its left. The engaged flag picks a light or dark disc and sets the checked
 * state a screen reader reads.
 */
#include "ui/vaziv/EngageKey.h"

#include "ui/base/Icon.h"
#include "ui/base/Palette.h"

namespace vaziv
{
EngageKey::EngageKey(const Fonts& fontPair)
    : MenuButton("Engage")
    , fonts(fontPair)
{
    setTitle("Engage");
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

juce::Rectangle<float> EngageKey::disc() const
{
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    // For an 80 by 40 key the disc spans x 44 to 78 and y 3 to 37, leaving 2 px at the right.
    return {w - 36.0f, h / 2 - 17.0f, 34.0f, 34.0f};
}

Layout EngageKey::layout() const
{
    Layout result;
    result.texts.push_back(
        {"ENGAGE",
         fonts.get(true, 11.0f, 0.16f),
         {0.0f, 0.0f, static_cast<float>(getWidth()) - 50.0f, static_cast<float>(getHeight())},
         juce::Justification::centredRight,
         Palette::get().text});
    return result;
}

juce::AccessibleState EngageKey::stateFrom(juce::AccessibleState state) const
{
    // Always checkable, so a screen reader presents it as a toggle even while bypassed.
    state = state.withCheckable();
    return engaged ? state.withChecked() : state;
}

bool EngageKey::hitTest(int x, int y)
{
    // Points outside the disc and its 4 px margin, the label included, do not reach the key.
    return disc().expanded(4.0f).contains(static_cast<float>(x), static_cast<float>(y));
}

void EngageKey::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto& palette = Palette::get();
    const auto switchDisc = disc();
    juce::Colour glyph;
    if (engaged)
    {
        g.setColour(down ? palette.text.darker(0.15f) : palette.text);
        g.fillEllipse(switchDisc);
        glyph = palette.textOnLight;
    }
    else
    {
        g.setColour(highlighted ? palette.surfaceHover : palette.surface);
        g.fillEllipse(switchDisc);
        g.setColour(palette.edge.brighter(0.3f));
        g.drawEllipse(switchDisc.reduced(0.5f), 1.0f);
        glyph = palette.textDim;
    }
    // The 18 px icon starts 8 px in from the disc's corner, which centres it in the 34 px disc.
    drawIcon(g, Icon::Power, {switchDisc.getX() + 8.0f, switchDisc.getY() + 8.0f, 18.0f, 18.0f}, glyph);
    layout().draw(g);
    if (showsFocusRing())
    {
        juce::Path ring;
        // The ring follows the disc rather than the key's rectangular bounds.
        ring.addEllipse(switchDisc.expanded(1.25f));
        drawFocusRing(g, ring);
    }
}
} // namespace vaziv
