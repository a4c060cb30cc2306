/*
 * Tests SceneArt's pictures and drawing: the sizes and places of the embedded scene, glow and
 * slot, that sprites fade out at their borders, how a mask's brightness becomes alpha, how
 * Scaled::imageFor picks or rescales and caches a picture for a display scale, the fallback
 * gradient when no scene picture exists, the shade pools, and where Scaled::draw lands at 1x, 1.5x
 * and 2x. Drawing is checked by rendering into an RGB image over a known colour and reading pixels
 * back within a small tolerance.
 */
#include "ui/scene/SceneArt.h"

#include <gtest/gtest.h>

// The scene art with its real embedded pictures, and with hand-made pictures where a rule needs
// a known input.
namespace
{
juce::Image solid(juce::Image::PixelFormat format, int width, int height, juce::Colour colour)
{
    juce::Image image(format, width, height, false);
    image.clear(image.getBounds(), colour);
    return image;
}

// Renders `draw` into an RGB image of the given logical size at a display scale.
template <typename Draw>
juce::Image render(int width, int height, float scale, juce::Colour underneath, Draw&& draw)
{
    // The image is cleared to `underneath` first, so any pixel the drawing leaves alone reads as
    // exactly that colour.
    juce::Image image(juce::Image::RGB, juce::roundToInt(static_cast<float>(width) * scale),
                      juce::roundToInt(static_cast<float>(height) * scale), false);
    image.clear(image.getBounds(), underneath);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    draw(g);
    return image;
}

// Compares red, green and blue separately, each within the tolerance, and labels failures with
// `where`.
void expectColour(juce::Colour actual, int r, int g, int b, int tolerance, const char* where)
{
    EXPECT_NEAR(actual.getRed(), r, tolerance) << where;
    EXPECT_NEAR(actual.getGreen(), g, tolerance) << where;
    EXPECT_NEAR(actual.getBlue(), b, tolerance) << where;
}
} // namespace

TEST(SceneArt, EmbeddedPicturesHaveTheirSizes)
{
    SceneArt art;
    const struct
    {
        const char* name;
        const SceneArt::Scaled& scaled;
        int width, height;
    } cases[] = {{"scene", art.scene, 960, 504}, {"glow", art.glow, 300, 110}, {"slot", art.slot, 200, 66}};

    for (const auto& c : cases)
    {
        EXPECT_EQ(c.scaled.image1x.getBounds(), juce::Rectangle<int>(0, 0, c.width, c.height)) << c.name;
        EXPECT_EQ(c.scaled.image2x.getBounds(), juce::Rectangle<int>(0, 0, 2 * c.width, 2 * c.height))
            << c.name;
    }
    EXPECT_EQ(art.scene.place, juce::Rectangle<float>(0.0f, 40.0f, 960.0f, 504.0f));
    EXPECT_EQ(art.glow.place, juce::Rectangle<float>(330.0f, 150.0f, 300.0f, 110.0f));
    EXPECT_EQ(art.slot.place, juce::Rectangle<float>(396.0f, 262.0f, 200.0f, 66.0f));
    EXPECT_TRUE(art.glow.image1x.hasAlphaChannel());

    const auto wordmark = SceneArt::image("fennick-wordmark-white.png");
    ASSERT_EQ(wordmark.getBounds(), juce::Rectangle<int>(0, 0, 987, 101));
    EXPECT_EQ(wordmark.getPixelAt(0, 0).getAlpha(), 0);     // transparent around the letters
    EXPECT_EQ(wordmark.getPixelAt(15, 50).getAlpha(), 255); // inside the F's stem
    EXPECT_EQ(wordmark.getPixelAt(15, 50).getRed(), 255);

    // An unknown picture or sprite name gives an invalid image.
    EXPECT_FALSE(SceneArt::image("no-such-picture.png").isValid());
    EXPECT_FALSE(SceneArt::sprite("no-such-sprite", "1x").isValid());
}

TEST(SceneArt, SpritesFadeToNothingAtTheirEdges)
{
    // A light that ends before the edge of its place cannot leave a visible box on the scene.
    SceneArt art;
    for (const auto* scaled : {&art.glow, &art.slot})
        for (const auto& image : {scaled->image1x, scaled->image2x})
        {
            // Finds the largest alpha anywhere along the four borders of each picture; at most 3
            // out of 255 is allowed.
            int strongest = 0;
            for (int x = 0; x < image.getWidth(); ++x)
                strongest = juce::jmax<int>(strongest, image.getPixelAt(x, 0).getAlpha(),
                                            image.getPixelAt(x, image.getHeight() - 1).getAlpha());
            for (int y = 0; y < image.getHeight(); ++y)
                strongest = juce::jmax<int>(strongest, image.getPixelAt(0, y).getAlpha(),
                                            image.getPixelAt(image.getWidth() - 1, y).getAlpha());
            EXPECT_LE(strongest, 3);
        }
}

TEST(SceneArt, MaskBrightnessBecomesAlpha)
{
    // Mask brightness is its largest channel: black gives alpha 0, 0x80 grey about 128, and pure
    // green 255 even though its red and blue are 0. Where alpha is 255 the colour must come
    // through unchanged.
    const auto colour = solid(juce::Image::RGB, 3, 1, juce::Colour(0xFF2040C0));
    juce::Image mask(juce::Image::RGB, 3, 1, false);
    mask.setPixelAt(0, 0, juce::Colour(0xFF000000));
    mask.setPixelAt(1, 0, juce::Colour(0xFF808080));
    mask.setPixelAt(2, 0, juce::Colour(0xFF00FF00)); // brightness is the largest channel

    const auto sprite = SceneArt::withMask(colour, mask);
    ASSERT_TRUE(sprite.isValid());
    EXPECT_EQ(sprite.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_NEAR(sprite.getPixelAt(1, 0).getAlpha(), 128, 1);
    EXPECT_EQ(sprite.getPixelAt(2, 0).getAlpha(), 255);
    EXPECT_EQ(sprite.getPixelAt(2, 0).getARGB(), 0xFF2040C0u);

    // A mask of another size, an empty mask or an empty colour picture each gives an invalid
    // sprite.
    EXPECT_FALSE(SceneArt::withMask(colour, solid(juce::Image::RGB, 3, 2, juce::Colours::white)).isValid());
    EXPECT_FALSE(SceneArt::withMask(colour, {}).isValid());
    EXPECT_FALSE(SceneArt::withMask({}, mask).isValid());
}

TEST(SceneArt, PicksOrRescalesThePictureForTheScale)
{
    SceneArt::Scaled scaled;
    scaled.image1x = solid(juce::Image::RGB, 10, 6, juce::Colours::red);
    scaled.image2x = solid(juce::Image::RGB, 20, 12, juce::Colours::blue);
    scaled.place = {0.0f, 0.0f, 10.0f, 6.0f};

    // Scales 1 and 2 return the stored pictures without any rescale.
    EXPECT_EQ(scaled.imageFor(1.0f), scaled.image1x);
    EXPECT_EQ(scaled.imageFor(2.0f), scaled.image2x);
    EXPECT_EQ(scaled.rescaleCount(), 0);

    // 1.5 is made from the 2x picture, as its blue pixel shows: 10 × 1.5 = 15 by 6 × 1.5 = 9. A
    // scale of 1.5004 returns the same cached image, so scales that close count as one.
    const auto oneAndAHalf = scaled.imageFor(1.5f);
    EXPECT_EQ(oneAndAHalf.getBounds(), juce::Rectangle<int>(0, 0, 15, 9));
    EXPECT_EQ(oneAndAHalf.getPixelAt(7, 4).getBlue(), 255); // made from the 2x picture
    EXPECT_EQ(scaled.imageFor(1.5004f), oneAndAHalf);       // and reused
    EXPECT_EQ(scaled.rescaleCount(), 1);

    // Below 1x the 1x picture is the source: 0.5 gives 5 × 3 from the red picture, the second
    // rescale.
    const auto half = scaled.imageFor(0.5f);
    EXPECT_EQ(half.getBounds(), juce::Rectangle<int>(0, 0, 5, 3));
    EXPECT_EQ(half.getPixelAt(2, 1).getRed(), 255); // below 1x: from the 1x picture
    EXPECT_EQ(scaled.rescaleCount(), 2);

    // With no 1x picture, even scale 1 comes from the 2x picture scaled down.
    scaled.image1x = {};
    EXPECT_EQ(scaled.imageFor(1.0f).getPixelAt(5, 3).getBlue(), 255); // no 1x: the 2x one scaled down
}

TEST(SceneArt, DrawsTheFallbackGradientWithoutAScene)
{
    SceneArt art;
    art.scene.image1x = {};
    art.scene.image2x = {};
    const auto magenta = juce::Colours::magenta;
    // The scene's place runs from y 40 to 40 + 504 = 544, so pixels at y 20 and y 560 keep the
    // magenta background.
    const auto image = render(960, 600, 1.0f, magenta, [&](juce::Graphics& g) { art.draw(g, {}); });

    // Centre: the accent (57, 224, 122) at brightness x0.34 and saturation x0.85, worked by hand.
    expectColour(image.getPixelAt(480, 160), 28, 76, 47, 2, "centre");
    // The far corner of the radius: 0xFF07060A.
    expectColour(image.getPixelAt(0, 543), 7, 6, 10, 2, "corner");
    // Outside the scene's place nothing is drawn.
    EXPECT_EQ(image.getPixelAt(10, 20), magenta);
    EXPECT_EQ(image.getPixelAt(10, 560), magenta);
}

TEST(SceneArt, ShadesDarkenPoolsAroundTheirCentres)
{
    SceneArt art;
    art.scene.image1x = solid(juce::Image::RGB, 960, 504, juce::Colour(0xFF808080));
    art.scene.image2x = {};
    art.shades = {{200.0f, 300.0f, 50.0f}};
    // The shade centre (200, 300), seen from origin (100, 150), falls at (100, 150) in the
    // rendered image.
    const juce::Point<float> origin(100.0f, 150.0f); // as a child view at (100, 150) draws
    const auto image =
        render(300, 300, 1.0f, juce::Colours::black, [&](juce::Graphics& g) { art.draw(g, origin); });

    // 128 grey under black at 0.55 in the centre, 0.32 at 60 % of the radius, nothing outside.
    expectColour(image.getPixelAt(100, 150), 58, 58, 58, 3, "centre");
    // (130, 150) is 30 px from the centre, 60 % of the 50 px radius: 128 × (1 − 0.32) ≈ 87, where
    // the centre gives 128 × (1 − 0.55) ≈ 58. (100, 206) lies 56 px away, past the radius.
    expectColour(image.getPixelAt(130, 150), 87, 87, 87, 3, "60 %");
    expectColour(image.getPixelAt(100, 206), 128, 128, 128, 1, "outside");
}

TEST(SceneArt, ScaledDrawingLandsOnThePlaceAtEveryScale)
{
    for (const auto scale : {1.0f, 1.5f, 2.0f})
    {
        SceneArt::Scaled scaled;
        scaled.image1x = solid(juce::Image::RGB, 10, 10, juce::Colours::white);
        scaled.image2x = solid(juce::Image::RGB, 20, 20, juce::Colours::white);
        // With the drawing origin at (10, 10), the place (20, 30, 10, 10) lands from (10, 20) to
        // (20, 30) in the view; the probes sit just inside and just outside that square, scaled to
        // device pixels.
        scaled.place = {20.0f, 30.0f, 10.0f, 10.0f};
        const auto image = render(60, 60, scale, juce::Colours::black,
                                  [&](juce::Graphics& g) {
                                      scaled.draw(g, {10.0f, 10.0f}, 1.0f);
                                  });
        const auto at = [&](float x, float y)
        { return image.getPixelAt(juce::roundToInt(x * scale), juce::roundToInt(y * scale)).getRed(); };
        // (a rescaled picture's edge pixels may come out a shade darker than its middle)
        EXPECT_GE(at(10.5f, 20.5f), 250) << scale;
        EXPECT_GE(at(19.4f, 29.4f), 250) << scale;
        EXPECT_EQ(at(9.0f, 20.5f), 0) << scale;
        EXPECT_EQ(at(20.8f, 20.5f), 0) << scale;

        // An opacity of 0 must leave the black background untouched at the square's centre.
        const auto faded = render(60, 60, scale, juce::Colours::black,
                                  [&](juce::Graphics& g) {
                                      scaled.draw(g, {10.0f, 10.0f}, 0.0f);
                                  });
        EXPECT_EQ(faded.getPixelAt(juce::roundToInt(15 * scale), juce::roundToInt(25 * scale)).getRed(), 0);
    }
}
