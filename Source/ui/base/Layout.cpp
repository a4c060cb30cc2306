/*
 * Draws a widget's laid-out texts; Layout::add drops empty strings, so every item in texts has
 * something to draw.
 */
#include "ui/base/Layout.h"

namespace vaziv
{
void TextItem::draw(juce::Graphics& g, juce::Colour inColour) const
{
    g.setFont(font);
    if (halo)
    {
        g.setColour(haloColour);
        // Four one-pixel offsets plus a longer one downward give the halo a slightly heavier
        // bottom edge.
        for (const auto offset :
             {juce::Point<float>(0.0f, 1.0f), {1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.6f}})
            g.drawText(text, area + offset, justification, false);
    }
    g.setColour(inColour);
    g.drawText(text, area, justification, false);
}

void Layout::draw(juce::Graphics& g) const
{
    for (const auto& item : texts)
        item.draw(g);
}

void Layout::add(TextItem item)
{
    if (item.text.isNotEmpty())
        texts.push_back(std::move(item));
}
} // namespace vaziv
