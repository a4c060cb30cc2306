/*
 * Paints the animated logo from images built once per display scale. paint calls build whenever
 * the scale moves by more than 0.001; build renders the darkened scene, a blurred glow and the
 * layered letters, and clears the frame cache. Each glow level then becomes a FrameCache frame
 * that renderFrame composes from those images and the subtitle. Positions are fixed in the
 * parent's coordinates and shifted by the view's own position.
 */
#include "ui/motion/LogoView.h"

#include "ui/base/Palette.h"
#include "ui/motion/LogoArtwork.h"
#include "ui/scene/DisplayScale.h"

#include <cmath>

namespace motion
{
namespace
{
// The letters stand between these heights of the logo's own coordinates.
constexpr float capTop = 17.0f;
constexpr float baseline = 51.0f;
constexpr float footHeight = 10.2f;

juce::Path shifted(juce::Path path, juce::Point<float> by)
{
    path.applyTransform(juce::AffineTransform::translation(by));
    return path;
}

juce::Image blankImage(juce::Image::PixelFormat format, int width, int height)
{
    return juce::Image(format, juce::jmax(1, width), juce::jmax(1, height), true);
}
} // namespace

LogoView::LogoView(SceneArt& sceneArt, const vaziv::Fonts& fontPair, juce::String subtitleText)
    : art(sceneArt)
    , fonts(fontPair)
    , subtitle(std::move(subtitleText))
    , letters(juce::Drawable::parseSVGPath(logoArtwork::letters))
    , accentSquare(juce::Drawable::parseSVGPath(logoArtwork::accentSquare))
    , bits(juce::Drawable::parseSVGPath(logoArtwork::bits))
{
    setOpaque(true);
    // Neither the view nor its children take mouse clicks, so clicks pass through to what lies
    // behind.
    setInterceptsMouseClicks(false, false);
}

float LogoView::glowOpacity(int step)
{
    // Step 0 gives 0.85 * 0.62 = 0.527; each further level adds 0.0375 * 0.62, and the result is
    // clamped to 1.
    const auto l = static_cast<float>(juce::jlimit(0, levelCount - 1, step));
    return juce::jlimit(0.0f, 1.0f, (0.85f + 0.0375f * l) * 0.62f);
}

juce::Point<float> LogoView::logoOrigin() const
{
    // The logo's fixed place, (300, 52) in the parent's coordinates, expressed in this view's
    // local coordinates.
    return {300.0f - static_cast<float>(getX()), 52.0f - static_cast<float>(getY())};
}

vaziv::Layout LogoView::layout() const
{
    vaziv::Layout result;
    result.texts.push_back(
        {subtitle.toUpperCase(),
         fonts.get(true, 12.0f, 0.18f),
         {300.0f - static_cast<float>(getX()), 126.0f - static_cast<float>(getY()), 360.0f, 16.0f},
         juce::Justification::centred,
         vaziv::Palette::get().text.withAlpha(0.78f)});
    return result;
}

void LogoView::paint(juce::Graphics& g)
{
    const auto scale = displayScale(g);
    if (std::abs(scale - builtScale) > 0.001f)
        build(scale);
    // The lambda captures this scale, so new frames match the images just built.
    frames.show(g, level, scale, [this, scale](int step) { return renderFrame(step, scale); });
}

void LogoView::build(float scale)
{
    // Images are sized in physical pixels (a 400-wide view at scale 2 gives 800 pixels), and each
    // Graphics below is scaled by the same factor so drawing stays in logical units.
    const auto width = juce::roundToInt(static_cast<float>(getWidth()) * scale);
    const auto height = juce::roundToInt(static_cast<float>(getHeight()) * scale);
    const auto origin = logoOrigin();
    const auto accent = vaziv::Palette::get().accent;

    // The scene, darkened in a soft oval behind the letters so they read on any part of it.
    background = blankImage(juce::Image::RGB, width, height);
    {
        juce::Graphics g(background);
        g.addTransform(juce::AffineTransform::scale(scale));
        art.draw(g, getPosition().toFloat());

        // Maps the unit square centred on (0, 0) to a 230.4 by 75.6 oval centred 180, 44.64 from
        // the logo origin, so the radial gradient and the ellipse are written in units of that
        // oval.
        g.addTransform(juce::AffineTransform::scale(230.4f, 75.6f)
                           .translated(origin + juce::Point<float>(180.0f, 44.64f)));
        juce::ColourGradient shadow(juce::Colours::black.withAlpha(0.6f), {0.0f, 0.0f},
                                    juce::Colours::black.withAlpha(0.0f), {0.5f, 0.0f}, true);
        shadow.addColour(0.6, juce::Colours::black.withAlpha(0.42f));
        g.setGradientFill(shadow);
        g.fillEllipse(-0.5f, -0.5f, 1.0f, 1.0f);
    }

    // The glow: the letters' silhouette drawn small and blown up, which blurs it for free.
    {
        // Drawn at one sixth of the size and scaled back up with high-quality resampling, which
        // softens every edge; the two-pixel minimum keeps the small image from collapsing.
        auto small = blankImage(juce::Image::ARGB, juce::jmax(width / 6, 2), juce::jmax(height / 6, 2));
        juce::Graphics g(small);
        g.addTransform(juce::AffineTransform::scale(scale / 6.0f));
        const auto placed = shifted(letters, origin);
        g.setColour(accent);
        g.fillPath(placed);
        juce::Path outline;
        juce::PathStrokeType(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath(outline, placed);
        g.setColour(accent.withAlpha(0.5f));
        g.fillPath(outline);
        glow = small.rescaled(juce::jmax(1, width), juce::jmax(1, height),
                              juce::Graphics::highResamplingQuality);
    }

    // Cached frames hold the old background and glow, so they are dropped here.
    frames.clear();

    lettersImage = blankImage(juce::Image::ARGB, width, height);
    {
        juce::Graphics g(lettersImage);
        g.addTransform(juce::AffineTransform::scale(scale));
        drawLetters(g, origin);
    }

    builtScale = scale;
    ++builds;
}

void LogoView::drawLetters(juce::Graphics& g, juce::Point<float> origin) const
{
    const auto accent = vaziv::Palette::get().accent;
    {
        juce::Graphics::ScopedSaveState state(g);

        // The eight small squares become holes through every layer of the letters.
        juce::Path clip;
        // With even-odd winding, a rectangle around the letters plus the bit squares leaves the
        // squares outside the clip, so every fill below has holes there.
        clip.addRectangle(-20.0f, -20.0f, 400.0f, 112.0f);
        clip.addPath(bits);
        clip.setUsingNonZeroWinding(false);
        g.reduceClipRegion(shifted(clip, origin));

        // Four layers of letters: a dark shadow, a mid-tone edge, a white highlight nudged up and
        // left, then the chrome face on top.
        g.setColour(juce::Colours::black.withAlpha(0.7f));
        g.fillPath(shifted(letters, origin + juce::Point<float>(1.2f, 2.2f)));
        g.setColour(juce::Colour(0xFF3A424C));
        g.fillPath(shifted(letters, origin + juce::Point<float>(0.5f, 0.9f)));
        g.setColour(juce::Colours::white);
        g.fillPath(shifted(letters, origin + juce::Point<float>(-0.4f, -0.5f)));

        const auto face = shifted(letters, origin);
        juce::ColourGradient chrome(juce::Colours::white, 0.0f, origin.y + capTop, juce::Colour(0xFFDFE4EA),
                                    0.0f, origin.y + baseline, false);
        chrome.addColour(0.46, juce::Colour(0xFFD3D8DF));
        chrome.addColour(0.52, juce::Colour(0xFF9AA3AE));
        chrome.addColour(0.72, juce::Colour(0xFFB4BCC6));
        g.setGradientFill(chrome);
        g.fillPath(face);

        // A green foot along the bottom of the letters, as if lit from the glow below.
        g.reduceClipRegion(face);
        juce::ColourGradient foot(accent.withAlpha(0.0f), 0.0f, origin.y + baseline - footHeight,
                                  accent.withAlpha(static_cast<juce::uint8>(0x55)), 0.0f, origin.y + baseline,
                                  false);
        g.setGradientFill(foot);
        g.fillRect(origin.x, origin.y + baseline - footHeight, 360.0f, footHeight);
    }

    g.setColour(accent);
    g.fillPath(shifted(accentSquare, origin));
}

juce::Image LogoView::renderFrame(int step, float scale)
{
    auto frame = background.createCopy();
    juce::Graphics g(frame);
    g.setOpacity(glowOpacity(step));
    g.drawImageAt(glow, 0, 0);
    g.setOpacity(1.0f);
    g.drawImageAt(lettersImage, 0, 0);
    // The images above are already at pixel size, so only the subtitle, laid out in logical units,
    // is drawn through the scale.
    g.addTransform(juce::AffineTransform::scale(scale));
    layout().draw(g);
    return frame;
}
} // namespace motion
