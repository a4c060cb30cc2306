/*
 * Caches one image per animation step: show renders a step only when its slot is empty, counts
 * each render, and draws the image through the inverse of the display scale.
 */
#include "ui/motion/FrameCache.h"

#include <algorithm>

namespace motion
{
FrameCache::FrameCache(int steps)
    : frames(static_cast<size_t>(juce::jmax(1, steps)))
{
}

void FrameCache::show(juce::Graphics& g, int step, float scale,
                      const std::function<juce::Image(int step)>& render)
{
    const auto index = juce::jlimit(0, stepCount() - 1, step);
    auto& frame = frames[static_cast<size_t>(index)];
    if (!frame.isValid())
    {
        frame = render(index);
        ++rendered;
    }

    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::scale(1.0f / scale));
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageAt(frame, 0, 0);
}

void FrameCache::clear()
{
    // Clearing empties the slots but keeps the step count and the rendered counter.
    for (auto& frame : frames)
        frame = {};
}

int FrameCache::cachedCount() const
{
    return static_cast<int>(
        std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.isValid(); }));
}
} // namespace motion
