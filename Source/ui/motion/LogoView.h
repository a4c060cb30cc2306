#pragma once

#include "ui/base/Fonts.h"
#include "ui/base/Layout.h"
#include "ui/motion/FrameCache.h"
#include "ui/scene/SceneArt.h"

namespace motion
{
// The chrome logo over the scene, with a green silhouette glow at one of 9 steps and the
// subtitle under it. Background, glow and letters are built once per display scale; each step's
// frame is composed from them once and then blitted.
class LogoView final : public juce::Component
{
public:
    static constexpr int levelCount = 9;

    LogoView(SceneArt& art, const vaziv::Fonts& fonts, juce::String subtitle);

    // 0 is the resting glow, 8 the brightest; set by the editor, which repaints.
    int level = 0;

    void paint(juce::Graphics& g) override;

    // The subtitle under the letters.
    vaziv::Layout layout() const;

    // Opacity of the glow silhouette at a step (steps outside 0..8 count as the nearest end).
    static float glowOpacity(int step);

    int cachedFrameCount() const { return frames.cachedCount(); }
    int renderedFrameCount() const { return frames.renderedCount(); }
    int buildCount() const { return builds; }

private:
    void build(float scale);
    void drawLetters(juce::Graphics& g, juce::Point<float> origin) const;
    juce::Image renderFrame(int step, float scale);
    juce::Point<float> logoOrigin() const;

    SceneArt& art;
    const vaziv::Fonts& fonts;
    juce::String subtitle;
    juce::Path letters;
    juce::Path accentSquare;
    juce::Path bits;

    float builtScale = -1.0f;
    juce::Image background;
    juce::Image glow;
    juce::Image lettersImage;
    FrameCache frames{levelCount};
    int builds = 0;
};
} // namespace motion
