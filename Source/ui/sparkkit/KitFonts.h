#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sparkkit
{
// The kit's font pair (DM Sans Regular and Bold), shared by every kit widget.
struct KitFonts
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;

    // The chosen typeface at the given height; an empty handle gives a default font of that
    // height and boldness; a non-zero kerning sets the extra kerning factor.
    juce::Font get(bool isBold, float height, float kerning = 0.0f) const;

    // The pair made from the embedded DM Sans files; each handle may be empty.
    static KitFonts embedded();
};
} // namespace sparkkit
