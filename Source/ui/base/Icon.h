#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vaziv
{
// The glyphs of the header keys and the power switch.
enum class Icon
{
    None = 0,
    Menu = 1,
    Save = 2,
    Previous = 3,
    Next = 4,
    Undo = 5,
    Redo = 6,
    Settings = 7,
    Help = 8,
    Power = 9,
};

// Draws a glyph into the area, designed on an 18 x 18 grid centred in it and scaled with the
// area's smaller side. Icon::None draws nothing.
void drawIcon(juce::Graphics& g, Icon icon, juce::Rectangle<float> area, juce::Colour colour);
} // namespace vaziv
