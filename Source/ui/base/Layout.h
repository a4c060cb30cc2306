#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vaziv
{
// One text of a control or kit widget, fully laid out: the widget draws it after its body.
struct TextItem
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    juce::Justification justification = juce::Justification::centred;
    juce::Colour colour;
    bool halo = false;
    juce::Colour haloColour{};

    // Single line, no ellipsis, in the item's own colour or in the given one. With a halo, the
    // text is first drawn five times in the halo colour around its place, which keeps it
    // readable on any background.
    void draw(juce::Graphics& g) const { draw(g, colour); }
    void draw(juce::Graphics& g, juce::Colour inColour) const;
};

// A drawn shape that is not text (an image's place); round shapes are discs, others rectangles.
struct ShapeItem
{
    juce::Rectangle<float> area;
    bool round = false;
};

// The texts (and shapes) a widget lays out, in drawing order. Tests read it to check the layout
// rules without looking at pixels.
struct Layout
{
    std::vector<TextItem> texts;
    std::vector<ShapeItem> shapes;

    // Draws the texts in order.
    void draw(juce::Graphics& g) const;
    // Adds the text unless it is empty.
    void add(TextItem item);
};
} // namespace vaziv
