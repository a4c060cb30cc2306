/*
 * Draws one view's slice of the scene with a light sprite over it, at a chosen brightness step.
 * The frame for each step is rendered once per display scale and kept in a FrameCache. On each
 * repaint, paint checks whether the scale has changed and, if so, drops the cached frames. It then
 * shifts the graphics so a frame rendered from a whole-pixel origin lands in place, and lets the
 * cache either blit the stored frame or call renderFrame to make it.
 */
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
    // Each frame covers the view fully with scene art, so the view is opaque. Ignoring mouse
    // clicks lets them reach the components behind it.
    setOpaque(true);
    setInterceptsMouseClicks(false, false);
    setBounds(area.getSmallestIntegerContainer());
}

void SpriteView::paint(juce::Graphics& g)
{
    const auto scale = displayScale(g);
    // Cached frames were rendered at the old scale, so they are all dropped and re-rendered at the
    // new one.
    if (std::abs(scale - framesScale) > 0.001f)
    {
        frames.clear();
        framesScale = scale;
    }
    // The frame's top-left is pixelOrigin, which can sit a little before the view's corner. For
    // example, at scale 1.25 with x = 101, floor(126.25) / 1.25 = 100.8, so the shift is -0.2.
    const auto shift = pixelOrigin(scale) - getPosition().toFloat();
    g.addTransform(juce::AffineTransform::translation(shift.x, shift.y));
    frames.show(g, level, scale, [this, scale](int step) { return renderFrame(step, scale); });
}

juce::Point<float> SpriteView::pixelOrigin(float scale) const
{
    return {std::floor(static_cast<float>(getX()) * scale) / scale,
            std::floor(static_cast<float>(getY()) * scale) / scale};
}

juce::Image SpriteView::renderFrame(int step, float scale)
{
    // The frame reaches from the whole pixel at or before the view's corner to the one at or
    // after its far corner.
    const auto origin = pixelOrigin(scale);
    // For example, far = 301, near = 100.8 and scale 1.25 give ceil(376.25 - 126 - 0.001) = 251.
    // The small epsilon stops rounding noise just above a whole number from adding a pixel, and
    // the result is never below 1.
    const auto pixels = [scale](int far, float near)
    {
        return juce::jmax(
            1, static_cast<int>(std::ceil(static_cast<float>(far) * scale - near * scale - 1.0e-3f)));
    };
    juce::Image frame(juce::Image::RGB, pixels(getRight(), origin.x), pixels(getBottom(), origin.y), true);
    juce::Graphics g(frame);
    g.addTransform(juce::AffineTransform::scale(scale));
    art.draw(g, origin);
    // Step 0 draws the scene alone. Any other step draws the sprite at step / 12, so step 6 gives
    // opacity 0.5.
    if (step > 0)
        sprite().draw(g, origin, static_cast<float>(step) / static_cast<float>(levelCount - 1));
    return frame;
}
} // namespace motion
