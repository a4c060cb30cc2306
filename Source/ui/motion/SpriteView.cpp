#include "ui/motion/SpriteView.h"

#include "ui/scene/DisplayScale.h"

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
        frames.clear();
        framesScale = scale;
    }
    frames.show(g, level, scale, [this, scale](int step) { return renderFrame(step, scale); });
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
    return frame;
}
} // namespace motion
