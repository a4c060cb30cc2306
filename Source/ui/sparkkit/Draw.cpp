/*
 * Paints the kit's keys. button asks keyBody for the raised or lit body, which snaps the rectangle
 * to device pixels before pearlBody fills it. It then picks the ink with keyInk, adds an optional
 * lamp and icon on the left, and passes the remaining area to text. text splits a label at a
 * newline into two smaller lines and narrows a label that is too wide. The Finish argument is
 * accepted but does not change the drawing.
 */
#include "ui/sparkkit/Draw.h"

#include <cmath>

namespace sparkkit
{
namespace
{
const juce::Colour darkInk(0xFF24262Cu);
const juce::Colour inkOnBrightAccent(0xFF15171Bu);

// Text and the lamp on a lit body are dark on a bright accent and white on a deep one.
bool isBright(juce::Colour accent)
{
    // Accents brighter than 0.62 take dark ink; deeper ones take white.
    return accent.getPerceivedBrightness() > 0.62f;
}

float snapToDevice(float value, float scale)
{
    // For example, 10.3 at scale 1.25 becomes round(12.875) / 1.25 = 10.4.
    return std::round(value * scale) / scale;
}
} // namespace

void Draw::button(juce::Graphics& g, const KitFonts& fonts, Finish finish, juce::Rectangle<float> area,
                  const juce::String& label, bool on, State state, juce::Colour accent, Icon icon, bool lamp)
{
    keyBody(g, finish, area, on, state, accent);
    const auto ink = keyInk(finish, on, state, accent);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    auto textArea = area;
    if (lamp)
    {
        // For a 40-high, 88-wide key: the column is 36, the dot is 8.8 wide with its centre at x +
        // 23, and the text gets 88 - 36 - 14 = 38 units.
        const float column = juce::jmin(w, 0.9f * h);
        const float dot = juce::jmax(0.22f * h, 4.0f);
        const juce::Point<float> dotCentre(x + 0.25f * h + juce::jmax(column - 0.25f * h, 0.0f) / 2,
                                           y + h / 2);
        if (on && !state.disabled)
        {
            g.setColour(accent.withAlpha(0.35f));
            // A halo 2.2 times the dot's width shows only on a lit, enabled key.
            g.fillEllipse(juce::Rectangle<float>(2.2f * dot, 2.2f * dot).withCentre(dotCentre));
            g.setColour(isBright(accent) ? inkOnBrightAccent : juce::Colours::white);
        }
        else
        {
            g.setColour(juce::Colours::black.withAlpha(0.22f));
        }
        g.fillEllipse(juce::Rectangle<float>(dot, dot).withCentre(dotCentre));
        textArea = {x + column, y, (w - column) - juce::jmin(w - column, 0.35f * h), h};
    }

    // The size is 42 % of the height, kept between 9 and 12: a 40-high key gets 12 and a 28-high
    // key gets 11.76.
    const float size = juce::jlimit(9.0f, 12.0f, 0.42f * h);
    if (icon != Icon::None)
    {
        // A glyph sits left of the text, as tall as the text's line.
        const float side = juce::jmin(textArea.getWidth(), 1.4f * size);
        // The glyph takes a slot of side + 6 from the left of the text area, with a 6-unit gap
        // before it.
        auto glyphArea = textArea.removeFromLeft(side + 6.0f).withTrimmedLeft(6.0f);
        vaziv::drawIcon(g, icon, glyphArea.withSizeKeepingCentre(side, side), ink);
    }
    text(g, fonts, label, textArea, ink, size);
}

void Draw::keyBody(juce::Graphics& g, Finish, juce::Rectangle<float> area, bool on, State state,
                   juce::Colour accent)
{
    // The corner radius is 30 % of the height, capped at 7.
    const float radius = juce::jmin(0.3f * area.getHeight(), 7.0f);
    // Edges are rounded to whole device pixels so the body's outline and highlight stay crisp at
    // fractional scales.
    const float scale = juce::jmax(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f);
    juce::Rectangle<float> snapped(snapToDevice(area.getX(), scale), snapToDevice(area.getY(), scale),
                                   snapToDevice(area.getWidth(), scale),
                                   snapToDevice(area.getHeight(), scale));
    if (state.down)
        snapped.translate(0.0f, 0.5f);
    // A disabled body is drawn at 45 % alpha.
    pearlBody(g, snapped, radius, on, state, accent, state.disabled ? 0.45f : 1.0f);
}

void Draw::pearlBody(juce::Graphics& g, juce::Rectangle<float> area, float radius, bool on, State state,
                     juce::Colour accent, float alpha)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto faded = [alpha](juce::Colour colour) { return colour.withMultipliedAlpha(alpha); };

    // The drop shadow sits one unit lower and spreads half a unit past each side.
    g.setColour(faded(juce::Colours::black.withAlpha(0.35f)));
    g.fillRoundedRectangle(x - 0.5f, y + 1.0f, w + 1.0f, h + 1.0f, radius);

    juce::Colour top, bottom, outline;
    float highlightAlpha;
    if (on)
    {
        // A lit key gets an accent glow reaching 2.5 units beyond its body.
        g.setColour(faded(accent.withAlpha(0.3f)));
        g.fillRoundedRectangle(x - 2.5f, y - 2.5f, w + 5.0f, h + 5.0f, radius + 2.5f);
        top = accent.brighter(0.15f);
        bottom = accent.darker(0.12f);
        highlightAlpha = 0.45f;
        outline = accent.darker(0.3f);
    }
    else
    {
        top = juce::Colour(state.hover ? 0xFFFFFFFFu : 0xFFFBFBFCu);
        bottom = juce::Colour(state.hover ? 0xFFE9EBEFu : 0xFFDFE2E7u);
        highlightAlpha = 0.95f;
        outline = juce::Colour(0xFFAEB2BBu);
    }

    g.setGradientFill(juce::ColourGradient(faded(top), x, y, faded(bottom), x, y + h, false));
    g.fillRoundedRectangle(area, radius);

    g.setColour(faded(juce::Colours::white.withAlpha(highlightAlpha)));
    // The highlight is a one-unit line on a whole unit just below the top. Its ends are inset by
    // the radius so it stays inside the rounded corners.
    const float highlightY = std::floor(y + 1.0f);
    g.drawLine(x + radius, highlightY, x + w - radius, highlightY, 1.0f);

    g.setColour(faded(outline));
    // The outline is inset by half a unit so its 1-unit stroke falls inside the area; the width
    // and height never go negative.
    g.drawRoundedRectangle(x + 0.5f, y + 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f), radius,
                           1.0f);
}

juce::Colour Draw::keyInk(Finish, bool on, State state, juce::Colour accent)
{
    // Disabled takes precedence over on: a disabled lit key still gets faded dark ink.
    if (state.disabled)
        return darkInk.withAlpha(0.45f);
    if (on)
        return isBright(accent) ? inkOnBrightAccent : juce::Colours::white;
    return darkInk;
}

void Draw::text(juce::Graphics& g, const KitFonts& fonts, const juce::String& label,
                juce::Rectangle<float> area, juce::Colour colour, float size)
{
    // The label splits at its first newline. Each part is drawn at 92 % size in a box just above
    // or just below the middle. At size 12 each box is 13.04 high.
    const int lineBreak = label.indexOfChar('\n');
    if (lineBreak >= 0)
    {
        const float lineSize = 0.92f * size;
        const float box = 2.0f + lineSize;
        const float middle = area.getCentreY();
        text(g, fonts, label.substring(0, lineBreak), {area.getX(), middle - box, area.getWidth(), box},
             colour, lineSize);
        text(g, fonts, label.substring(lineBreak + 1), {area.getX(), middle, area.getWidth(), box}, colour,
             lineSize);
        return;
    }

    const auto upper = label.toUpperCase();
    auto font = fonts.get(true, size, 0.14f);
    const float width = font.getStringWidthFloat(upper);
    // Keeps 4 units of margin on each side.
    const float room = area.getWidth() - 8.0f;
    // Too wide: squeeze the type (never below 72 %) and tighten it, then let the area clip it.
    if (width > room && width > 0.0f)
        font = fonts.get(true, size * juce::jmax(room / width, 0.72f), 0.1f);
    g.setFont(font);
    g.setColour(colour);
    g.drawText(upper, area, juce::Justification::centred, false);
}
} // namespace sparkkit
