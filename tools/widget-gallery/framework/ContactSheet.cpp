/*
 * Lays out and paints a contact sheet. row() and cell() collect headings, cell sizes and drawing
 * callbacks, and cells always attach to the last row, so a row must come first. designBounds()
 * sizes the sheet in design pixels from its widest row and the sum of row heights. render() scales
 * the context once, then walks the rows top to bottom: it paints a heading, then each cell clipped
 * to its own box with the origin at its corner, framed and captioned.
 */
#include "framework/ContactSheet.h"

#include "ui/base/Fonts.h"
#include "ui/base/Palette.h"

namespace gallery
{
namespace
{
// Design-pixel layout. Each row takes headingHeight + cellHeight + captionHeight + rowGap
// vertically, and cells are separated by gap.
constexpr int margin = 24;
constexpr int titleHeight = 36;
constexpr int headingHeight = 26;
constexpr int captionHeight = 30;
constexpr int gap = 16;
constexpr int rowGap = 14;
} // namespace

ContactSheet::ContactSheet(juce::String sheetTitle)
    : title(std::move(sheetTitle))
{
}

void ContactSheet::row(juce::String heading, int cellWidth, int cellHeight)
{
    rows.push_back({std::move(heading), cellWidth, cellHeight, {}});
}

void ContactSheet::cell(juce::String caption, DrawCell draw)
{
    // The assertion fires only in debug builds.
    jassert(!rows.empty());
    rows.back().cells.push_back({std::move(caption), std::move(draw)});
}

void ContactSheet::cell(juce::String caption, juce::Component& component)
{
    // The offset uses the component's size at the time it is added, so set the size before calling
    // this. For a 28-wide key in a 56-wide cell, x = 14.
    const auto& row = rows.back();
    const int x = (row.cellWidth - component.getWidth()) / 2;
    const int y = (row.cellHeight - component.getHeight()) / 2;
    cell(std::move(caption),
         [&component, x, y](juce::Graphics& g)
         {
             g.setOrigin(x, y);
             paintComponent(g, component);
         });
}

void ContactSheet::paintComponent(juce::Graphics& g, juce::Component& component)
{
    // Passing true paints at full opacity whatever alpha the component has.
    component.paintEntireComponent(g, true);
}

juce::Rectangle<int> ContactSheet::designBounds() const
{
    // Width is at least 480. Eleven 56-pixel cells need 2 × 24 + 11 × 56 + 10 × 16 = 824.
    int width = 480, height = margin + titleHeight;
    for (const auto& row : rows)
    {
        const int count = static_cast<int>(row.cells.size());
        width = juce::jmax(width, 2 * margin + count * row.cellWidth + juce::jmax(count - 1, 0) * gap);
        height += headingHeight + row.cellHeight + captionHeight + rowGap;
    }
    // The last row's trailing rowGap is replaced by the bottom margin.
    return {0, 0, width, height + margin - rowGap};
}

juce::Image ContactSheet::render(float scale) const
{
    const auto& palette = vaziv::Palette::get();
    const auto fonts = vaziv::Fonts::embedded();
    const auto bounds = designBounds();
    // Image pixels are design size times scale, rounded: 824 at 1.5 gives 1236.
    juce::Image image(juce::Image::ARGB, juce::roundToInt(static_cast<float>(bounds.getWidth()) * scale),
                      juce::roundToInt(static_cast<float>(bounds.getHeight()) * scale), true);
    juce::Graphics g(image);
    // From here on, every coordinate is in design pixels.
    g.addTransform(juce::AffineTransform::scale(scale));
    g.fillAll(palette.background);

    g.setColour(palette.text);
    g.setFont(fonts.get(true, 18.0f, 0.06f));
    g.drawText(title, margin, margin, bounds.getWidth() - 2 * margin, 24, juce::Justification::centredLeft,
               false);

    int y = margin + titleHeight;
    for (const auto& row : rows)
    {
        g.setColour(palette.accent);
        g.fillRect(margin, y + 8, 3, 11);
        g.setColour(palette.textDim);
        g.setFont(fonts.get(true, 12.0f, 0.1f));
        g.drawText(row.heading.toUpperCase(), margin + 10, y + 4, bounds.getWidth() - 2 * margin, 18,
                   juce::Justification::centredLeft, false);
        y += headingHeight;

        int x = margin;
        for (const auto& item : row.cells)
        {
            {
                // Restores origin and clip after each cell so that the frame, the caption and the
                // next cell use sheet coordinates.
                juce::Graphics::ScopedSaveState state(g);
                g.setOrigin(x, y);
                g.reduceClipRegion(0, 0, row.cellWidth, row.cellHeight);
                item.draw(g);
            }
            // A hairline frame shows the cell's extent without competing with the widget.
            g.setColour(palette.edge.withAlpha(0.6f));
            g.drawRect(x, y, row.cellWidth, row.cellHeight, 1);
            g.setColour(palette.textDim);
            g.setFont(fonts.get(false, 11.0f));
            g.drawFittedText(item.caption, x, y + row.cellHeight + 3, row.cellWidth, captionHeight - 4,
                             juce::Justification::centredTop, 2, 1.0f);
            x += row.cellWidth + gap;
        }
        y += row.cellHeight + captionHeight + rowGap;
    }
    return image;
}
} // namespace gallery
