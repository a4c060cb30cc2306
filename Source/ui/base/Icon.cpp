/*
 * Draws the header glyphs as paths scaled to the area. drawIcon builds a Grid from the area's
 * centre and one eighteenth of its smaller side, then fills the solid parts and strokes the
 * outlines in one colour. Grid turns glyph coordinates into pixels, so each glyph is written once
 * in grid units and grows or shrinks with the area. Fills run before strokes, so an outline lies
 * on top of any solid part it touches.
 */
#include "ui/base/Icon.h"

#include <initializer_list>

namespace vaziv
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Glyph coordinates are offsets from the area's centre in units of one eighteenth of its size.
struct Grid
{
    juce::Point<float> centre;
    float unit;

    juce::Point<float> at(float x, float y) const { return centre + juce::Point<float>(x, y) * unit; }

    void addLine(juce::Path& path, std::initializer_list<juce::Point<float>> points,
                 bool closed = false) const
    {
        bool first = true;
        for (auto point : points)
        {
            const auto p = at(point.x, point.y);
            if (first)
                path.startNewSubPath(p);
            else
                path.lineTo(p);
            first = false;
        }
        if (closed)
            path.closeSubPath();
    }

    // An arc around (0, cy) from angle a to b (0 = up, clockwise), as its own sub-path.
    void addArc(juce::Path& path, float cy, float radius, float from, float to) const
    {
        const auto c = at(0.0f, cy);
        // The radius is scaled by the same unit as the centre; the final true starts a new
        // sub-path instead of joining the path's last point.
        path.addCentredArc(c.x, c.y, radius * unit, radius * unit, 0.0f, from, to, true);
    }

    void addCircle(juce::Path& path, float diameter, float x = 0.0f, float y = 0.0f) const
    {
        const auto c = at(x, y);
        const float size = diameter * unit;
        path.addEllipse(c.x - size / 2, c.y - size / 2, size, size);
    }
};

juce::PathStrokeType strokeOfWidth(float width)
{
    return {width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded};
}

void strokeGlyph(juce::Graphics& g, const Grid& grid, Icon icon)
{
    juce::Path path;
    // Width in grid units, multiplied by the unit when stroking: an 18-pixel area gives a unit of
    // 1 and a 1.6-pixel line.
    float width = 1.6f;
    switch (icon)
    {
        case Icon::Menu:
            for (float y : {-5.0f, 0.0f, 5.0f})
                grid.addLine(path, {{-7, y}, {7, y}});
            break;
        case Icon::Save:
            grid.addLine(path, {{-7, -7}, {4, -7}, {7, -4}, {7, 7}, {-7, 7}}, true);
            grid.addLine(path, {{-4, -7}, {-4, -3}, {3, -3}, {3, -7}});
            grid.addLine(path, {{-4, 7}, {-4, 2}, {4, 2}, {4, 7}});
            break;
        case Icon::Previous:
            grid.addLine(path, {{2.5f, -6}, {-3, 0}, {2.5f, 6}});
            break;
        case Icon::Next:
            grid.addLine(path, {{-2.5f, -6}, {3, 0}, {-2.5f, 6}});
            break;
        case Icon::Undo:
            // The arc runs clockwise from -0.62 pi over the top to 0.85 pi around a point just
            // below the centre, and the polyline adds the arrowhead; Redo negates the angles and
            // the arrowhead's x.
            grid.addArc(path, 0.5f, 6.5f, -0.62f * pi, 0.85f * pi);
            grid.addLine(path, {{-6, -7.6f}, {-6, -3.6f}, {-2, -3.0f}});
            break;
        case Icon::Redo:
            grid.addArc(path, 0.5f, 6.5f, 0.62f * pi, -0.85f * pi);
            grid.addLine(path, {{6, -7.6f}, {6, -3.6f}, {2, -3.0f}});
            break;
        case Icon::Settings:
            grid.addCircle(path, 11.0f);
            grid.addCircle(path, 4.4f);
            break;
        case Icon::Help:
            grid.addCircle(path, 16.0f);
            grid.addArc(path, -2.0f, 2.8f, -pi / 2, 3 * pi / 4);
            // Continues the question mark's hook from where the arc ended down to (0, 2); its dot
            // is filled in fillGlyphParts.
            path.lineTo(grid.at(0, 2));
            break;
        case Icon::Power:
            // The ring runs from 0.22 pi to 1.78 pi, leaving a gap at the top where the vertical
            // bar stands.
            grid.addArc(path, 0.8f, 6.5f, 0.22f * pi, 1.78f * pi);
            grid.addLine(path, {{0, -7.5f}, {0, -0.5f}});
            width = 1.9f;
            break;
        case Icon::None:
            break;
    }
    g.strokePath(path, strokeOfWidth(width * grid.unit));
}

void fillGlyphParts(juce::Graphics& g, const Grid& grid, Icon icon)
{
    juce::Path filled;
    if (icon == Icon::Settings)
    {
        // Each tooth is drawn at the top of the gear and turned about the centre by k times pi /
        // 4, so eight of them spread 45 degrees apart around the ring stroked in strokeGlyph.
        for (int k = 0; k < 8; ++k)
        {
            juce::Path tooth;
            tooth.addRoundedRectangle(grid.at(-1.6f, -8.2f).x, grid.at(-1.6f, -8.2f).y, 3.2f * grid.unit,
                                      3.4f * grid.unit, 0.8f * grid.unit);
            tooth.applyTransform(juce::AffineTransform::rotation(static_cast<float>(k) * pi / 4,
                                                                 grid.centre.x, grid.centre.y));
            filled.addPath(tooth);
        }
    }
    else if (icon == Icon::Help)
    {
        grid.addCircle(filled, 2.2f, 0.0f, 5.0f);
    }
    g.fillPath(filled);
}
} // namespace

void drawIcon(juce::Graphics& g, Icon icon, juce::Rectangle<float> area, juce::Colour colour)
{
    if (icon == Icon::None)
        return;
    const Grid grid{area.getCentre(), juce::jmin(area.getWidth(), area.getHeight()) / 18.0f};
    g.setColour(colour);
    fillGlyphParts(g, grid, icon);
    strokeGlyph(g, grid, icon);
}
} // namespace vaziv
