/*
 * Draws laid-out texts: each item sets its font and a colour and draws its text on one line;
 * Layout::draw draws only its texts, in order.
 */
#include "ui/vaziv/Layout.h"

namespace vaziv
{
void TextItem::draw(juce::Graphics& g, juce::Colour inColour) const
{
    g.setFont(font);
    g.setColour(inColour);
    g.drawText(text, area, justification, false);
}

void Layout::draw(juce::Graphics& g) const
{
    for (const auto& item : texts)
        item.draw(g);
}
} // namespace vaziv
