/*
 * Tests SpriteView and LogoView by painting them into images at 1x, 1.5x and 2x and reading pixels
 * back. SpriteView is checked against a hand-made grey scene with a solid green sprite, where the
 * blend at each level can be worked out by hand, and against the embedded SceneArt for where its
 * light lands; LogoView is checked for its glow opacity curve, subtitle layout and letter pixels.
 * The counters renderedFrameCount, cachedFrameCount, buildCount and rescaleCount show which paints
 * reuse earlier work.
 */
#include "ui/base/Palette.h"
#include "ui/motion/LogoView.h"
#include "ui/motion/SpriteView.h"

#include <gtest/gtest.h>

// The sprite and logo views with their frame caches: each step is rendered once per display
// scale, and a change of scale starts over.
namespace
{
juce::Image solid(juce::Image::PixelFormat format, int width, int height, juce::Colour colour)
{
    juce::Image image(format, width, height, false);
    image.clear(image.getBounds(), colour);
    return image;
}

// Makes an RGB image the view's size times the scale, rounded to whole pixels, and paints through
// a scale transform so the view draws in its own logical coordinates, as it would on a display at
// that scale.
juce::Image paintAt(juce::Component& view, float scale)
{
    juce::Image image(juce::Image::RGB, juce::roundToInt(static_cast<float>(view.getWidth()) * scale),
                      juce::roundToInt(static_cast<float>(view.getHeight()) * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    view.paint(g);
    return image;
}

// A scene of plain grey with a pure green sprite over the glow's place.
struct PlainArt
{
    PlainArt()
    {
        // The 1x and 2x pictures are each one flat colour, so a pixel's value depends only on the
        // level, not on the scale or where it is read.
        art.scene.image1x = solid(juce::Image::RGB, 960, 504, juce::Colour(0xFF404040));
        art.scene.image2x = solid(juce::Image::RGB, 1920, 1008, juce::Colour(0xFF404040));
        art.glow.image1x = solid(juce::Image::ARGB, 300, 110, juce::Colour(0xFF00FF00));
        art.glow.image2x = solid(juce::Image::ARGB, 600, 220, juce::Colour(0xFF00FF00));
    }
    SceneArt art;
};

// Reads the green channel of the centre pixel, where the green sprite covers the grey scene.
int green(const juce::Image& image)
{
    return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2).getGreen();
}
} // namespace

TEST(SpriteView, StepsRunFromSceneAloneToFullSprite)
{
    PlainArt plain;
    motion::SpriteView view(plain.art, [&]() -> SceneArt::Scaled& { return plain.art.glow; },
                            {330.0f, 150.0f, 300.0f, 110.0f});
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(330, 150, 300, 110));
    EXPECT_TRUE(view.isOpaque());

    const struct
    {
        int level;
        int green;
    } steps[] = {{0, 0x40}, {6, 0x40 + (0xFF - 0x40) / 2}, {12, 0xFF}, {20, 0xFF}, {-3, 0x40}};
    for (const auto& step : steps)
    {
        view.level = step.level;
        EXPECT_NEAR(green(paintAt(view, 1.0f)), step.green, 2) << "level " << step.level;
    }
    // 20 is shown as 12 and -3 as 0: both from frames already made.
    EXPECT_EQ(view.renderedFrameCount(), 3);
    EXPECT_EQ(view.cachedFrameCount(), 3);
}

TEST(SpriteView, FramesAreMadeOncePerLevelAndScale)
{
    PlainArt plain;
    motion::SpriteView view(plain.art, [&]() -> SceneArt::Scaled& { return plain.art.glow; },
                            {330.0f, 150.0f, 300.0f, 110.0f});
    // Three passes over levels 0..12 make only 13 frames: each level is rendered on first use and
    // cached after that.
    for (int round = 0; round < 3; ++round)
        for (int level = 0; level <= 12; ++level)
        {
            view.level = level;
            paintAt(view, 1.0f);
        }
    EXPECT_EQ(view.renderedFrameCount(), 13);
    EXPECT_EQ(view.cachedFrameCount(), 13);

    // Changing to 2x empties the cache, leaving only the new level-4 frame, and the image is 300 ×
    // 2 = 600 px wide. Painting the same level again at 2x reuses it, so the rendered count ends
    // at 13 + 1 = 14.
    view.level = 4;
    const auto doubled = paintAt(view, 2.0f);
    EXPECT_EQ(doubled.getWidth(), 600);
    EXPECT_EQ(view.cachedFrameCount(), 1); // the 1x frames are gone
    paintAt(view, 2.0f);
    EXPECT_EQ(view.renderedFrameCount(), 14);
}

TEST(SpriteView, RealArtAtOneAndAHalfRescalesTheSceneOnceFromTwoX)
{
    SceneArt art;
    motion::SpriteView view(art, [&]() -> SceneArt::Scaled& { return art.slot; },
                            {396.0f, 262.0f, 200.0f, 66.0f});
    // At 1.5x the 200 × 66 view makes a 300 × 99 frame. Over three levels the scene and the slot
    // picture are each rescaled only once from their 2x versions, then reused.
    for (const auto level : {0, 6, 12})
    {
        view.level = level;
        const auto frame = paintAt(view, 1.5f);
        EXPECT_EQ(frame.getBounds(), juce::Rectangle<int>(0, 0, 300, 99));
    }
    EXPECT_EQ(art.scene.rescaleCount(), 1);
    EXPECT_EQ(art.slot.rescaleCount(), 1);
    EXPECT_EQ(view.renderedFrameCount(), 3);

    // At 1x and 2x the pictures are used as they are.
    paintAt(view, 1.0f);
    paintAt(view, 2.0f);
    EXPECT_EQ(art.scene.rescaleCount(), 1);
}

TEST(SpriteView, TheSlotLightsUpWhereTheSceneHasItsSlot)
{
    // Full level must brighten the slot's opening in green, and change nothing at the view's
    // edges, where the sprite meets the scene around it.
    SceneArt art;
    motion::SpriteView view(art, [&]() -> SceneArt::Scaled& { return art.slot; },
                            {396.0f, 262.0f, 200.0f, 66.0f});
    view.level = 0;
    const auto dark = paintAt(view, 2.0f);
    view.level = 12;
    const auto lit = paintAt(view, 2.0f);

    // The view sits at (396, 262), so the scene point (424, 283) lies at (28, 21) in the view and
    // at (56, 42) in the 2x image.
    const auto gap = juce::Point<int>(2 * (424 - 396), 2 * (283 - 262)); // beside the cartridge, in the slot
    EXPECT_GT(lit.getPixelAt(gap.x, gap.y).getGreen(), dark.getPixelAt(gap.x, gap.y).getGreen() + 100);
    // These are points on the left, right, top and bottom edges of the 400 × 132 px image.
    for (const auto& edge : {juce::Point<int>(0, 60), juce::Point<int>(399, 60), juce::Point<int>(200, 0),
                             juce::Point<int>(200, 131)})
        EXPECT_NEAR(lit.getPixelAt(edge.x, edge.y).getGreen(), dark.getPixelAt(edge.x, edge.y).getGreen(), 3);
}

TEST(LogoView, GlowOpacityFollowsTheLevel)
{
    // Level 4 lands half way between the ends: (0.527 + 0.713) / 2 = 0.62. Levels outside 0..8
    // clamp to the nearest end.
    EXPECT_NEAR(motion::LogoView::glowOpacity(0), 0.527f, 1.0e-4f);
    EXPECT_NEAR(motion::LogoView::glowOpacity(8), 0.713f, 1.0e-4f);
    EXPECT_NEAR(motion::LogoView::glowOpacity(4), 0.62f, 1.0e-4f);
    EXPECT_EQ(motion::LogoView::glowOpacity(20), motion::LogoView::glowOpacity(8));
    EXPECT_EQ(motion::LogoView::glowOpacity(-1), motion::LogoView::glowOpacity(0));
}

TEST(LogoView, SubtitleSitsUnderTheLetters)
{
    SceneArt art;
    const auto fonts = vaziv::Fonts::embedded();
    // The subtitle is given in lower case and must come out upper case, centred in a strip inset
    // 20 px on each side of the 400 px view (20 + 360 + 20) and 16 px tall near its bottom.
    motion::LogoView logo(art, fonts, "8-bit effect");
    logo.setBounds(280, 44, 400, 104);

    const auto layout = logo.layout();
    ASSERT_EQ(layout.texts.size(), 1u);
    const auto& item = layout.texts.front();
    EXPECT_EQ(item.text, "8-BIT EFFECT");
    EXPECT_EQ(item.area, juce::Rectangle<float>(20.0f, 82.0f, 360.0f, 16.0f));
    EXPECT_EQ(item.justification, juce::Justification::centred);
    EXPECT_TRUE(item.font.isBold());
    EXPECT_FLOAT_EQ(item.font.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ(item.font.getExtraKerningFactor(), 0.18f);
    EXPECT_EQ(item.colour, vaziv::Palette::get().text.withAlpha(0.78f));
}

TEST(LogoView, ChromeLettersWithEightHolesAndAGlowThatGrows)
{
    SceneArt art;
    const auto fonts = vaziv::Fonts::embedded();
    motion::LogoView logo(art, fonts, "8-BIT EFFECT");
    logo.setBounds(280, 44, 400, 104);

    logo.level = 0;
    const auto resting = paintAt(logo, 2.0f);
    logo.level = 8;
    const auto loud = paintAt(logo, 2.0f);

    // The logo's own coordinates start at (300, 52) in the editor, (20, 8) in the view.
    const auto at = [](const juce::Image& image, float x, float y)
    { return image.getPixelAt(juce::roundToInt((20.0f + x) * 2.0f), juce::roundToInt((8.0f + y) * 2.0f)); };
    EXPECT_GT(at(resting, 29.0f, 20.0f).getBrightness(), 0.8f); // T's bar: bright chrome
    EXPECT_LT(at(resting, 29.0f, 34.0f).getRed(), 100);         // the hole in the T's stem
    EXPECT_GT(at(resting, 29.0f, 39.0f).getRed(), 140);         // the stem under the hole
    EXPECT_GT(at(resting, 352.0f, 47.0f).getGreen(), 200);      // the accent square
    EXPECT_LT(at(resting, 352.0f, 47.0f).getRed(), 100);

    // Just outside the letters the glow is brighter at level 8 than at rest.
    const auto besideT = juce::Point<float>(37.0f, 40.0f);
    EXPECT_GT(at(loud, besideT.x, besideT.y).getGreen(), at(resting, besideT.x, besideT.y).getGreen());
}

TEST(LogoView, BuildsOncePerScaleAndFramesOncePerLevel)
{
    SceneArt art;
    const auto fonts = vaziv::Fonts::embedded();
    motion::LogoView logo(art, fonts, "8-BIT EFFECT");
    logo.setBounds(280, 44, 400, 104);

    // Levels 0..10 twice yield only 9 frames, so levels above 8 share the level-8 frame; the logo
    // itself is built just once at 1x.
    for (int round = 0; round < 2; ++round)
        for (int level = 0; level <= 10; ++level)
        {
            logo.level = level;
            paintAt(logo, 1.0f);
        }
    EXPECT_EQ(logo.buildCount(), 1);
    EXPECT_EQ(logo.renderedFrameCount(), 9);
    EXPECT_EQ(logo.cachedFrameCount(), 9);

    // A new scale rebuilds the logo and drops the 1x frames. The 2x image is 400 × 2 = 800 px
    // wide, and the second 2x paint reuses its frame, leaving 10 rendered in all.
    paintAt(logo, 2.0f);
    EXPECT_EQ(logo.buildCount(), 2);
    EXPECT_EQ(logo.cachedFrameCount(), 1);
    EXPECT_EQ(paintAt(logo, 2.0f).getWidth(), 800);
    EXPECT_EQ(logo.renderedFrameCount(), 10);
}
