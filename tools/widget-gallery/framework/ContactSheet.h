#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace gallery
{
// A labelled grid of renders: rows of equally sized cells under a heading, each cell with a
// caption below it, on the editor's black background. Cells are drawn in design pixels; the
// sheet renders them at any display scale, so widgets that cache device-resolution images are
// exercised exactly as on a high-density display.
class ContactSheet
{
public:
    using DrawCell = std::function<void(juce::Graphics&)>;

    explicit ContactSheet(juce::String title);

    // Starts a new row of cells of the given size (design pixels) under a heading.
    void row(juce::String heading, int cellWidth, int cellHeight);

    // Adds a cell to the current row. draw() paints in cell coordinates (0, 0, width, height).
    void cell(juce::String caption, DrawCell draw);

    // Adds a cell showing the component as it paints itself, centred in the cell. The component
    // must outlive render().
    void cell(juce::String caption, juce::Component& component);

    juce::Image render(float scale) const;

    // Paints a component and its children at the graphics context's origin.
    static void paintComponent(juce::Graphics& g, juce::Component& component);

private:
    struct Cell
    {
        juce::String caption;
        DrawCell draw;
    };
    struct Row
    {
        juce::String heading;
        int cellWidth = 0, cellHeight = 0;
        std::vector<Cell> cells;
    };

    juce::Rectangle<int> designBounds() const;

    juce::String title;
    std::vector<Row> rows;
};
} // namespace gallery
