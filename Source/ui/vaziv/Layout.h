#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vaziv
{
// One text of a control, fully laid out: the control draws it after its body.
struct TextItem
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    juce::Justification justification = juce::Justification::centred;
    juce::Colour colour;

    // Single line, no ellipsis, in the item's own colour or in the given one.
    void draw(juce::Graphics& g) const { draw(g, colour); }
    void draw(juce::Graphics& g, juce::Colour inColour) const;
};

// A drawn shape that is not text (an image's place); round shapes are discs, others rectangles.
struct ShapeItem
{
    juce::Rectangle<float> area;
    bool round = false;
};

// The texts (and shapes) a control lays out, in drawing order. Tests read it to check the
// layout rules without looking at pixels.
struct Layout
{
    std::vector<TextItem> texts;
    std::vector<ShapeItem> shapes;

    void draw(juce::Graphics& g) const;
};
} // namespace vaziv
