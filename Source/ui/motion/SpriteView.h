#pragma once

#include "ui/motion/FrameCache.h"
#include "ui/scene/SceneArt.h"

#include <functional>

namespace motion
{
// The scene under one light sprite, shown at one of 13 brightness steps. Each step is rendered
// once per display scale and then blitted, so an animated light costs one image copy a frame.
class SpriteView final : public juce::Component
{
public:
    static constexpr int levelCount = 13;

    SpriteView(SceneArt& art, std::function<SceneArt::Scaled&()> sprite, juce::Rectangle<float> area);

    // 0 shows the scene alone, 12 the sprite at full opacity; set by the editor, which repaints.
    int level = 0;

    void paint(juce::Graphics& g) override;

    // Frames held now, and frames rendered since construction.
    int cachedFrameCount() const { return frames.cachedCount(); }
    int renderedFrameCount() const { return frames.renderedCount(); }

private:
    // The view's top-left moved back onto a whole device pixel, in the scene's coordinates: at
    // 75 % or 125 % the view's own corner falls between pixels, and a frame drawn there would be
    // resampled half a pixel off the scene around it.
    juce::Point<float> pixelOrigin(float scale) const;
    juce::Image renderFrame(int step, float scale);

    SceneArt& art;
    std::function<SceneArt::Scaled&()> sprite;
    float framesScale = -1.0f;
    FrameCache frames{levelCount};
};
} // namespace motion
