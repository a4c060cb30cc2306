#pragma once

#include "ui/sparkkit/Basics.h"

namespace sparkkit
{
// The texts of a knob: its name above, the value inside (number and unit), the caption below and
// the labels at the two ends of the sweep.
struct KnobTexts
{
    juce::String label;
    juce::String value;
    juce::String caption;
    juce::String minLabel;
    juce::String maxLabel;
};

// Lays out the texts of a Large or Medium knob around and inside its body.
Layout knobLayout(const KitFonts& fonts, Finish finish, KnobSize size, juce::Point<float> centre,
                  float diameter, const KnobTexts& texts, State state, juce::Colour accent,
                  juce::Colour insideInk);
} // namespace sparkkit
