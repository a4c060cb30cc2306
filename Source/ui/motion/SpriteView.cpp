#include "ui/motion/SpriteView.h"

#include "ui/scene/DisplayScale.h"

#include <algorithm>
#include <cmath>

namespace motion
{
SpriteView::SpriteView(SceneArt& sceneArt, std::function<SceneArt::Scaled&()> spriteToShow,
                       juce::Rectangle<float> area)
    : art(sceneArt)
    , sprite(std::move(spriteToShow))
{
    setOpaque(true);
    setInterceptsMouseClicks(false, false);
    setBounds(area.getSmallestIntegerContainer());
}

void SpriteView::paint(juce::Graphics& g)
{
    const auto scale = displayScale(g);
    if (std::abs(scale - framesScale) > 0.001f)
    {
        for (auto& frame : frames)
            frame = {};
        framesScale = scale;
    }

    const auto step = juce::jlimit(0, levelCount - 1, level);
    auto& frame = frames[static_cast<size_t>(step)];
    if (!frame.isValid())
        frame = renderFrame(step, scale);

    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::scale(1.0f / scale));
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageAt(frame, 0, 0);
}

int SpriteView::cachedFrameCount() const
{
    return static_cast<int>(
        std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.isValid(); }));
}

juce::Image SpriteView::renderFrame(int step, float scale)
{
    juce::Image frame(juce::Image::RGB,
                      juce::jmax(1, juce::roundToInt(static_cast<float>(getWidth()) * scale)),
                      juce::jmax(1, juce::roundToInt(static_cast<float>(getHeight()) * scale)), true);
    juce::Graphics g(frame);
    g.addTransform(juce::AffineTransform::scale(scale));
    const auto origin = getPosition().toFloat();
    art.draw(g, origin);
    if (step > 0)
        sprite().draw(g, origin, static_cast<float>(step) / static_cast<float>(levelCount - 1));
    ++rendered;
    return frame;
}
} // namespace motion
