#pragma once

#include <juce_graphics/juce_graphics.h>

namespace trillix::test
{
// How far a rendered image is from its reference, channel by channel (0..255).
struct ImageDifference
{
    bool sameSize = false;
    int largest = 0;           // the largest difference of any channel of any pixel
    double differingShare = 0; // share of pixels with a channel differing by more than the noise level
    juce::Image map;           // differing pixels in red over a dimmed copy of the reference
};

ImageDifference compareImages(const juce::Image& actual, const juce::Image& reference, int noiseLevel);
} // namespace trillix::test
