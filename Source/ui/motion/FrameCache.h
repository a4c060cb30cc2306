#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace motion
{
// Pre-rendered frames of an animated view, one per step, each made the first time its step is
// shown and then blitted pixel for pixel until the cache is dropped.
class FrameCache
{
public:
    explicit FrameCache(int steps);

    // Draws the frame of `step` (clamped to the steps) through scale(1 / scale), making it with
    // `render` when missing.
    void show(juce::Graphics& g, int step, float scale, const std::function<juce::Image(int step)>& render);

    void clear();
    int stepCount() const { return static_cast<int>(frames.size()); }
    int cachedCount() const;
    int renderedCount() const { return rendered; }

private:
    std::vector<juce::Image> frames;
    int rendered = 0;
};
} // namespace motion
