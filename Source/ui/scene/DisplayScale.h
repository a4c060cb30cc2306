#pragma once

#include <juce_graphics/juce_graphics.h>

// Physical pixels per logical pixel of a graphics context, never below a quarter: the scale at
// which the scene art and the animated views keep their pre-rendered pictures.
inline float displayScale(juce::Graphics& g)
{
    return juce::jmax(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f);
}
