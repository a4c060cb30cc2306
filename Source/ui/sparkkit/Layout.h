#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace sparkkit
{
// One laid-out text of a kit widget. Its text is already upper-cased by the layout code.
struct TextItem
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    juce::Justification justification = juce::Justification::centred;
    juce::Colour colour;
    bool halo = false;
    juce::Colour haloColour;

    // With a halo, the text is first drawn five times in the halo colour around its place, which
    // keeps it readable on any background; then in its colour. Single line, no ellipsis.
    void draw(juce::Graphics& g) const;
};

// The texts a widget draws after its body, in order.
struct Layout
{
    std::vector<TextItem> items;

    void draw(juce::Graphics& g) const;
    // Adds the item unless its text is empty.
    void add(TextItem item);
};
} // namespace sparkkit
