#pragma once

#include "ui/base/Icon.h"
#include "ui/sparkkit/Basics.h"

#include <juce_graphics/juce_graphics.h>

namespace sparkkit
{
// A key's optional glyph, drawn from the header glyph set; Icon::None for a text-only key.
using Icon = vaziv::Icon;

// The drawing of the kit's keys: a light raised body that turns into a lit accent body when the
// key is on, an optional lamp, and one or two lines of bold text.
struct Draw
{
    static void button(juce::Graphics& g, const KitFonts& fonts, Finish finish, juce::Rectangle<float> area,
                       const juce::String& text, bool on, State state, juce::Colour accent, Icon icon,
                       bool lamp);
    static void keyBody(juce::Graphics& g, Finish finish, juce::Rectangle<float> area, bool on, State state,
                        juce::Colour accent);
    static void pearlBody(juce::Graphics& g, juce::Rectangle<float> area, float radius, bool on, State state,
                          juce::Colour accent, float alpha);
    static juce::Colour keyInk(Finish finish, bool on, State state, juce::Colour accent);
    static void text(juce::Graphics& g, const KitFonts& fonts, const juce::String& text,
                     juce::Rectangle<float> area, juce::Colour colour, float size);
};
} // namespace sparkkit
