#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vaziv
{
// A font from a typeface handle that may be empty: an empty handle falls back to the default
// sans-serif font of the same height and boldness, so a missing font file degrades the look,
// never the layout. A kerning of 0 leaves the font's own spacing.
juce::Font fontFrom(const juce::Typeface::Ptr& typeface, bool bold, float height, float kerning);

// The typeface compiled into the plug-in under the given file name ("DMSans-Regular.ttf",
// "DMSans-Bold.ttf"), or an empty handle when no such resource exists or it cannot be read.
juce::Typeface::Ptr embeddedTypeface(const char* fileName);

// The font pair of every kit: DM Sans Regular and Bold (sparkkit calls it KitFonts).
struct Fonts
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;

    juce::Font get(bool isBold, float height, float kerning = 0.0f) const;

    // The pair made from the embedded DM Sans files; each handle may be empty.
    static Fonts embedded();
};
} // namespace vaziv
