/*
 * Draws the preset field as a rounded button with the preset's name on the left and its tag on the
 * right. layout() computes both text boxes from the current bounds and fonts, and paintButton
 * fills the background for the button's state, then draws each box from that layout, then the
 * focus ring. name and tag are read afresh on each layout, so a repaint after they change is
 * enough.
 */
#include "ui/vaziv/PresetField.h"

#include "ui/base/Palette.h"

namespace vaziv
{
PresetField::PresetField(const Fonts& fontPair)
    : KeyButton("Preset")
    , fonts(fontPair)
{
    setTitle("Preset");
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

Layout PresetField::layout() const
{
    const auto& palette = Palette::get();
    const auto bounds = getLocalBounds().toFloat();
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    const auto tagFont = fonts.get(true, 9.0f, 0.18f);
    const auto tagText = tag.toUpperCase();
    const float tagWidth = tagFont.getStringWidthFloat(tagText);
    // The tag keeps its full width and a 26 px gap; the name gets what is left.
    const float nameWidth = juce::jmax(juce::jmax(w - 12.0f, 0.0f) - (26.0f + tagWidth + 4.0f), 0.0f);

    // For a 200 px wide field and a 40 px tag, the name box starts 12 px in and gets max(188 - 70,
    // 0) = 118 px; the tag box is 44 px wide at x 144, ending 12 px before the right edge.
    Layout result;
    result.texts.push_back({name.toUpperCase(),
                            fonts.get(true, 13.0f, 0.06f),
                            {x + 12.0f, y, nameWidth, h},
                            juce::Justification::centredLeft,
                            palette.text});
    result.texts.push_back({tagText,
                            tagFont,
                            {x + w - 12.0f - (tagWidth + 4.0f), y, tagWidth + 4.0f, h},
                            juce::Justification::centredRight,
                            palette.textDim});
    return result;
}

void PresetField::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto& palette = Palette::get();
    // Inset by half a pixel so the 1 px outline, centred on the edge, stays inside the component.
    const auto area = getLocalBounds().toFloat().reduced(0.5f);
    // Pressed wins over hover: the surface darkened by 15 % while down, the hover colour when only
    // highlighted.
    g.setColour(down ? palette.surface.darker(0.15f)
                     : (highlighted ? palette.surfaceHover : palette.surface));
    g.fillRoundedRectangle(area, 6.0f);
    g.setColour(palette.edge);
    g.drawRoundedRectangle(area, 6.0f, 1.0f);

    // A long name is squeezed to 80 % of its width before it is cut.
    for (const auto& item : layout().texts)
    {
        g.setFont(item.font);
        g.setColour(item.colour);
        g.drawFittedText(item.text, item.area.toNearestInt(), item.justification, 1, 0.8f);
    }
    // The ring goes on the uninset bounds with a 6.5 radius, just outside the 6 px frame.
    if (showsFocusRing())
        drawFocusRing(g, getLocalBounds().toFloat(), 6.5f);
}
} // namespace vaziv
