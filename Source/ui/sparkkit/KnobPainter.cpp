/*
 * Paints a knob in two layers. ensureCache renders the static body (track, shadow, pearl disc,
 * sheen) into an image at the device pixel scale and reuses it until scale, diameter or finish
 * change. draw places that image at a pixel-snapped spot, then strokes the value arc, pointer and
 * rings live from the current proportion and state. All lengths come from KnobGeometry. The sweep
 * runs between startAngle and endAngle, which Knob also uses for its rotary range.
 */
#include "ui/sparkkit/KnobPainter.h"

#include "ui/sparkkit/Inks.h"

#include <cmath>

namespace sparkkit
{
namespace
{
const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
const juce::PathStrokeType::EndCapStyle roundCaps = juce::PathStrokeType::rounded;

juce::Path arcPath(juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path path;
    // The true flag starts a new sub-path, so the arc is not joined to anything before it.
    path.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return path;
}

void strokeArc(juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float width)
{
    g.strokePath(arcPath(centre, radius, from, to), {width, curved, roundCaps});
}

void strokeCircle(juce::Graphics& g, juce::Point<float> centre, float radius, float width)
{
    g.drawEllipse(juce::Rectangle<float>(2 * radius, 2 * radius).withCentre(centre), width);
}

juce::Rectangle<float> discOf(juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float>(2 * radius, 2 * radius).withCentre(centre);
}

// Half away from zero, so the body lands on the same device pixels for either sign of offset.
float snapToDevice(float value, float scale)
{
    // Example: scale 2 and value 10.3 give round(20.6)/2 = 10.5, a whole device pixel.
    return std::round(value * scale) / scale;
}
} // namespace

KnobPainter::KnobPainter(Finish knobFinish, KnobSize knobSize, juce::Colour accentColour)
    : finish(knobFinish)
    , size(knobSize)
    , accent(accentColour)
{
}

juce::Colour KnobPainter::insideInk() const
{
    return juce::Colour(0xFF1D1F24u);
}

void KnobPainter::draw(juce::Graphics& g, State state, juce::Point<float> centre, float diameter,
                       float proportion)
{
    // The floor of 0.25 keeps the image size usable when the context reports a zero or tiny scale.
    const float scale = juce::jmax(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f);
    const auto geometry = KnobGeometry::make(finish, diameter, size);
    ensureCache(scale, geometry);

    // The image corner is snapped to device pixels, and drawCentre is derived from the snapped
    // corner, so the live arc and pointer line up with the cached body.
    const juce::Point<float> topLeft(snapToDevice(centre.x - cacheSide / 2, scale),
                                     snapToDevice(centre.y - cacheSide / 2, scale));
    const auto drawCentre = topLeft + juce::Point<float>(cacheSide / 2, cacheSide / 2);

    // A disabled body is faded to 45%. Opacity is reset right after, so the live parts use their
    // own colours.
    g.setOpacity(state.disabled ? 0.45f : 1.0f);
    // The image holds device pixels, so scaling by 1/scale brings it back to logical size.
    g.drawImageTransformed(cache, juce::AffineTransform::scale(1.0f / scale).translated(topLeft));
    g.setOpacity(1.0f);

    // A NaN or infinite proportion draws as the start, and other values are clamped to 0..1 so the
    // arc stays on the track.
    const float value = juce::jlimit(0.0f, 1.0f, std::isfinite(proportion) ? proportion : 0.0f);
    const float angle = startAngle + value * (endAngle - startAngle);
    drawArc(g, geometry, drawCentre, value, state);
    drawPointer(g, geometry, drawCentre, angle, state);
    drawRim(g, geometry, drawCentre, state);
}

void KnobPainter::ensureCache(float scale, const KnobGeometry& geometry)
{
    // Exact float comparison works here because the key stores the very values used for the last
    // render.
    if (cache.isValid() && cacheKey.scale == scale && cacheKey.diameter == geometry.diameter &&
        cacheKey.finish == finish)
        return;

    // The side leaves the shadow plus 4 px of slack on each side of the diameter. Example:
    // diameter 160 gives shadow 16 and side 200, so scale 2 makes a 400 px image.
    cacheSide = std::ceil((geometry.shadowSize + 4.0f) * 2.0f + geometry.diameter);
    // At least 4 px, so a zero or tiny diameter still makes a valid image.
    const int pixels = juce::jmax(static_cast<int>(std::ceil(cacheSide * scale)), 4);
    // The true flag clears the image, so everything outside the painted body stays transparent.
    cache = juce::Image(juce::Image::ARGB, pixels, pixels, true);
    {
        juce::Graphics g(cache);
        g.addTransform(juce::AffineTransform::scale(scale));
        const juce::Point<float> centre(cacheSide / 2, cacheSide / 2);
        paintBase(g, geometry, centre);
        paintSheen(g, geometry, centre);
    }
    cacheKey = {scale, geometry.diameter, finish};
    // Counted only on an actual render; bodyRenders reports it.
    ++renders;
}

void KnobPainter::paintBase(juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> c) const
{
    // Track.
    g.setColour(juce::Colours::black.withAlpha(0.26f));
    // The track is two strokes: a dark one 1 px wider than the arc, then a light core at 45% of
    // the arc width, but at least 1 px.
    strokeArc(g, c, geometry.arcRadius, startAngle, endAngle, geometry.arcWidth + 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.3f));
    strokeArc(g, c, geometry.arcRadius, startAngle, endAngle, juce::jmax(0.45f * geometry.arcWidth, 1.0f));

    // Drop shadow, falling below the body.
    const float radius = geometry.bodyRadius;
    const float shadow = geometry.shadowSize;
    // The shadow centre is moved down by 0.45 of the shadow size, so the shadow shows mostly below
    // the body.
    const juce::Point<float> shadowCentre(c.x, c.y + 0.45f * shadow);
    const auto shadowColour = juce::Colours::black.withAlpha(0.5f);
    juce::ColourGradient shadowGradient(shadowColour, shadowCentre, juce::Colours::transparentBlack,
                                        shadowCentre + juce::Point<float>(radius + shadow, 0.0f), true);
    // This stop keeps the shadow solid almost to the body edge and fades it only over the outer
    // band. Clamping keeps the stop inside 0..0.99. Example: radius 60 and shadow 16 give (60 −
    // 5.6)/76 ≈ 0.716.
    shadowGradient.addColour(juce::jlimit(0.0, 0.99, double((radius - 0.35f * shadow) / (radius + shadow))),
                             shadowColour);
    g.setGradientFill(shadowGradient);
    g.fillEllipse(discOf(shadowCentre, radius + shadow));

    // Pearl disc.
    juce::ColourGradient pearl(juce::Colour(0xFFFFFFFFu), c.x - 0.35f * radius, c.y - 0.45f * radius,
                               juce::Colour(0xFFD9DCE2u), c.x + 0.55f * radius, c.y + 0.85f * radius, true);
    pearl.addColour(0.55, juce::Colour(0xFFF3F4F6u));
    g.setGradientFill(pearl);
    g.fillEllipse(discOf(c, radius));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x0AFFE9D2u), c.x - radius, c.y,
                                           juce::Colour(0x0AD2E4FFu), c.x + radius, c.y, false));
    g.fillEllipse(discOf(c, radius));
    g.setColour(juce::Colour(0xFFB9BDC6u));
    // The outline diameter is 1 px less than the disc, so the 1 px stroke stays within the body;
    // it is clamped at zero for tiny radii.
    const float outline = juce::jmax(2.0f * radius - 1.0f, 0.0f);
    g.drawEllipse(juce::Rectangle<float>(outline, outline).withCentre(c), 1.0f);
}

void KnobPainter::paintSheen(juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> c) const
{
    const float radius = geometry.bodyRadius;
    // The highlight spot sits up and left of centre, and its radial fade reaches zero 0.55 radius
    // away.
    const juce::Point<float> spot(c.x - 0.4f * radius, c.y - 0.55f * radius);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.85f), spot,
                                           juce::Colours::white.withAlpha(0.0f),
                                           spot + juce::Point<float>(0.55f * radius, 0.0f), true));
    const float inner = juce::jmax(2.0f * radius - 2.0f, 0.0f);
    g.fillEllipse(juce::Rectangle<float>(inner, inner).withCentre(c));

    // The gradient runs from white at the top of the body to clear at 0.2 radius above centre, so
    // only the upper part of the stroked circle shows.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white, c.x, c.y - radius,
                                           juce::Colours::white.withAlpha(0.0f), c.x, c.y - 0.2f * radius,
                                           false));
    strokeCircle(g, c, radius - 1.0f, 1.0f);
}

void KnobPainter::drawArc(juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> c,
                          float proportion, State state) const
{
    const float angle = startAngle + proportion * (endAngle - startAngle);
    // When the value sits at the start (within 0.002 rad), no arc, shadow or glow is drawn.
    if (std::abs(angle - startAngle) < 0.002f)
        return;

    const auto colour =
        state.disabled ? Inks::get(finish).disabled : (state.down ? accent.brighter(0.18f) : accent);
    // Disabled knobs get no shadow or glow, only the arc in the disabled ink.
    if (!state.disabled)
    {
        g.setColour(juce::Colours::black.withAlpha(0.3f));
        strokeArc(g, c, geometry.arcRadius, startAngle, angle, geometry.arcWidth + 1.6f);
        if (geometry.glowWidth > 0.0f)
        {
            // Glow strength rises with interaction: 0.16 at rest, 0.2 on hover, 0.256 while
            // pressed.
            g.setColour(accent.withAlpha(state.down ? 0.256f : (state.hover ? 0.2f : 0.16f)));
            strokeArc(g, c, geometry.arcRadius, startAngle, angle, geometry.glowWidth);
        }
    }
    g.setColour(colour);
    strokeArc(g, c, geometry.arcRadius, startAngle, angle, geometry.arcWidth);
}

void KnobPainter::drawPointer(juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> c,
                              float angle, State state) const
{
    const auto pointAt = [&](float fraction)
    {
        // Angles run clockwise from twelve o'clock, hence sin for x and minus cos for y; rho is a
        // fraction of the body radius.
        const float rho = fraction * geometry.bodyRadius;
        return juce::Point<float>(c.x + rho * std::sin(angle), c.y - rho * std::cos(angle));
    };
    juce::Path pointer;
    pointer.startNewSubPath(pointAt(geometry.pointerInner));
    pointer.lineTo(pointAt(geometry.pointerOuter));
    g.setColour(state.disabled ? Inks::get(finish).disabled : juce::Colour(0xFF23252Bu));
    g.strokePath(pointer, {geometry.pointerWidth, curved, roundCaps});
}

void KnobPainter::drawRim(juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> c,
                          State state) const
{
    // The hover rim shows only when enabled, and is brighter while pressed.
    if (state.hover && !state.disabled)
    {
        g.setColour(juce::Colours::white.withAlpha(state.down ? 0.18f : 0.1f));
        strokeCircle(g, c, geometry.bodyRadius, 1.0f);
    }
    // Focus and learn rings share a radius 2.5 px outside the arc's outer edge. Learn draws last
    // and thicker, so it covers the focus ring when both are set.
    const float ringRadius = geometry.arcWidth / 2 + geometry.arcRadius + 2.5f;
    if (state.focus)
    {
        g.setColour(accent.withAlpha(0.7f));
        strokeCircle(g, c, ringRadius, 1.0f);
    }
    if (state.learn)
    {
        g.setColour(juce::Colour(0xFFFFB020u));
        strokeCircle(g, c, ringRadius, 2.0f);
    }
}
} // namespace sparkkit
