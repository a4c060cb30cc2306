#pragma once

#include "ui/sparkkit/Basics.h"

#include <juce_graphics/juce_graphics.h>

namespace sparkkit
{
// The kit's text and line colours, built on first use (thread-safe) and never changed.
struct Inks
{
    juce::Colour text;
    juce::Colour dim;
    juce::Colour disabled;

    static const Inks& get(Finish finish);
};
} // namespace sparkkit
