/*
 * Loads the editor's embedded pictures and draws the background scene and its shadow pools at any
 * display scale. Each Scaled object blits its exact 1x or 2x picture when the scale matches one of
 * them. For any other scale it keeps a single rescaled copy. Sprites are built by taking a colour
 * JPEG and using a grey PNG mask's brightness as the alpha. SceneArt::draw paints the scene, or a
 * gradient when the scene picture is missing, and then darkens it with the `shades` list. The
 * constructor leaves that list empty; editorShades can supply it.
 */
#include "ui/scene/SceneArt.h"

#include "BinaryData.h"
#include "ui/scene/DisplayScale.h"

#include <cmath>

namespace
{
// Until the palette lands: the editor's accent green.
const juce::Colour accent{0xFF39E07A};

// Scales within this distance count as equal, so rounding noise around 1 or 2 still picks the
// native picture.
constexpr float sameScale = 0.001f;

SceneArt::Scaled loadScaled(const juce::String& name, juce::Rectangle<float> place)
{
    SceneArt::Scaled scaled;
    scaled.image1x = SceneArt::image(name + "@1x.jpg");
    scaled.image2x = SceneArt::image(name + "@2x.jpg");
    scaled.place = place;
    return scaled;
}

SceneArt::Scaled loadSprite(const juce::String& name, juce::Rectangle<float> place)
{
    SceneArt::Scaled scaled;
    scaled.image1x = SceneArt::sprite(name, "1x");
    scaled.image2x = SceneArt::sprite(name, "2x");
    scaled.place = place;
    return scaled;
}
} // namespace

const juce::Image& SceneArt::Scaled::imageFor(float scale)
{
    if (image1x.isValid() && std::abs(scale - 1.0f) < sameScale)
        return image1x;
    if (image2x.isValid() && std::abs(scale - 2.0f) < sameScale)
        return image2x;

    // Only one rescaled copy is held. Switching between two non-native scales rebuilds it on every
    // switch.
    if (rescaled.isValid() && std::abs(scale - rescaledScale) < sameScale)
        return rescaled;

    // Above 1x the sharper 2x picture is preferred; otherwise the 1x picture is used. When one of
    // them is missing, the other is used. For example, 1.5 downsamples the 2x picture and 0.75
    // downsamples the 1x.
    const auto& source = (scale > 1.0f && image2x.isValid()) || !image1x.isValid() ? image2x : image1x;
    if (!source.isValid())
        return rescaled; // nothing to scale: stays null

    // The size comes from the placement, not from the source. For example, the 960 x 504 scene at
    // 1.25 becomes 1200 x 630.
    const auto width = juce::jmax(1, juce::roundToInt(place.getWidth() * scale));
    const auto height = juce::jmax(1, juce::roundToInt(place.getHeight() * scale));
    rescaled = source.rescaled(width, height, juce::Graphics::highResamplingQuality);
    rescaledScale = scale;
    ++rescales;
    return rescaled;
}

void SceneArt::Scaled::draw(juce::Graphics& g, juce::Point<float> origin, float opacity)
{
    if (opacity <= 0.0f || (!image1x.isValid() && !image2x.isValid()))
        return;

    const auto scale = displayScale(g);
    const auto& picture = imageFor(scale);
    // Picture pixels per editor unit: a 2x picture of a 960-wide place gives 2.
    const auto factor = static_cast<float>(picture.getWidth()) / place.getWidth();

    juce::Graphics::ScopedSaveState state(g);
    // When the picture's density equals the device scale, the blit maps pixel to pixel, so cheap
    // sampling is enough.
    g.setImageResamplingQuality(std::abs(factor - scale) < sameScale
                                    ? juce::Graphics::lowResamplingQuality
                                    : juce::Graphics::mediumResamplingQuality);
    g.setOpacity(juce::jlimit(0.0f, 1.0f, opacity));
    // The 1/factor scale brings the picture back to editor units, and the translation places it
    // relative to `origin`.
    g.drawImageTransformed(picture, juce::AffineTransform::scale(1.0f / factor)
                                        .translated(place.getX() - origin.x, place.getY() - origin.y));
    g.setOpacity(1.0f);
}

std::vector<SceneArt::Shade> SceneArt::editorShades()
{
    std::vector<Shade> result;
    // For example, chipShade at (18, 182, 300) gives centre (168, 332) and radius 150.
    for (const auto& box : editorlayout::shades)
        result.push_back({box.centre().x, box.centre().y, box.width / 2.0f});
    return result;
}

// The scene fills the band between the 40-unit header and the footer, which starts at 544.
SceneArt::SceneArt()
    : scene(loadScaled("scene", {0.0f, 40.0f, 960.0f, 504.0f}))
    , glow(loadSprite("glow", editorlayout::glow.area()))
    , slot(loadSprite("slot", editorlayout::slotLight.area()))
{
}

juce::Image SceneArt::image(const juce::String& fileName)
{
    // A linear search by original file name, where the first match wins. Decoding goes through
    // JUCE's ImageCache, which can reuse an image already decoded from the same data.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* resource = BinaryData::namedResourceList[i];
        if (fileName != BinaryData::getNamedResourceOriginalFilename(resource))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource(resource, size);
        return data != nullptr ? juce::ImageCache::getFromMemory(data, size) : juce::Image();
    }
    return {};
}

juce::Image SceneArt::sprite(const juce::String& name, const juce::String& suffix)
{
    return withMask(image(name + "@" + suffix + ".jpg"), image(name + "-alpha@" + suffix + ".png"));
}

// Each pixel keeps the colour picture's RGB, and its alpha is the mask's brightness, so white in
// the mask is opaque and black is clear.
juce::Image SceneArt::withMask(const juce::Image& colour, const juce::Image& mask)
{
    if (!colour.isValid() || !mask.isValid() || colour.getBounds() != mask.getBounds())
        return {};

    // The image is left uncleared because the loops below write every pixel.
    juce::Image result(juce::Image::ARGB, colour.getWidth(), colour.getHeight(), false);
    const juce::Image::BitmapData source(colour, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData alpha(mask, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target(result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < result.getHeight(); ++y)
        for (int x = 0; x < result.getWidth(); ++x)
            target.setPixelColour(
                x, y, source.getPixelColour(x, y).withAlpha(alpha.getPixelColour(x, y).getBrightness()));
    return result;
}

void SceneArt::draw(juce::Graphics& g, juce::Point<float> origin)
{
    // The shades are drawn after the scene, or after the fallback, so they darken whichever was
    // painted.
    if (scene.image1x.isValid() || scene.image2x.isValid())
        scene.draw(g, origin, 1.0f);
    else
        drawFallback(g, origin);

    drawShades(g, origin);
}

void SceneArt::drawFallback(juce::Graphics& g, juce::Point<float> origin) const
{
    const auto place = scene.place.translated(-origin.x, -origin.y);
    // A radial gradient centred at editor point (480, 160). It goes from dim accent to near-black
    // at the distance of (0, 544), with a darker accent stop at 55 %.
    juce::ColourGradient gradient(accent.withMultipliedBrightness(0.34f).withMultipliedSaturation(0.85f),
                                  juce::Point<float>(480.0f, 120.0f + 40.0f) - origin,
                                  juce::Colour(0xFF07060A), juce::Point<float>(0.0f, 504.0f + 40.0f) - origin,
                                  true);
    gradient.addColour(0.55, accent.withMultipliedBrightness(0.12f));
    g.setGradientFill(gradient);
    g.fillRect(place);
}

void SceneArt::drawShades(juce::Graphics& g, juce::Point<float> origin) const
{
    for (const auto& shade : shades)
    {
        const juce::Point<float> centre(shade.x - origin.x, shade.y - origin.y);
        // Each pool fades from 55 % black at its centre, through 32 % at 60 % of the radius, to
        // clear at the rim.
        juce::ColourGradient gradient(juce::Colours::black.withAlpha(0.55f), centre,
                                      juce::Colours::black.withAlpha(0.0f),
                                      centre.translated(shade.radius, 0.0f), true);
        gradient.addColour(0.6, juce::Colours::black.withAlpha(0.32f));
        g.setGradientFill(gradient);
        g.fillEllipse(centre.x - shade.radius, centre.y - shade.radius, shade.radius * 2.0f,
                      shade.radius * 2.0f);
    }
}
