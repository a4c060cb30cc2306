/*
 * Draws text items in insertion order, each with an optional halo drawn first, and keeps empty
 * texts out of the list.
 */
#include "ui/sparkkit/Layout.h"

namespace sparkkit
{
void TextItem::draw(juce::Graphics& g) const
{
    g.setFont(font);
    if (halo)
    {
        g.setColour(haloColour);
        // One pixel to each side, plus a deeper 1.6 px copy below.
        for (const auto offset :
             {juce::Point<float>(0.0f, 1.0f), {1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.6f}})
            g.drawText(text, area + offset, justification, false);
    }
    g.setColour(colour);
    g.drawText(text, area, justification, false);
}

void Layout::draw(juce::Graphics& g) const
{
    for (const auto& item : items)
        item.draw(g);
}

void Layout::add(TextItem item)
{
    if (item.text.isNotEmpty())
        items.push_back(std::move(item));
}
} // namespace sparkkit
