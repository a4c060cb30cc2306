// The editor's twelve colours and its type: the reference every other sheet is judged against.

#include "framework/ContactSheet.h"
#include "framework/SheetRegistry.h"
#include "ui/base/Fonts.h"
#include "ui/base/Palette.h"
#include "ui/sparkkit/Inks.h"

namespace
{
// Each swatch fills a 96 x 56 cell, the size the palette rows ask for. The caption is the name and
// then the colour's display string, alpha included.
void swatch(gallery::ContactSheet& sheet, const juce::String& name, juce::Colour colour)
{
    sheet.cell(name + "\n" + colour.toDisplayString(true),
               [colour](juce::Graphics& g)
               {
                   // A checkerboard shows through translucent colours; outlines keep dark swatches visible.
                   g.fillCheckerBoard({0.0f, 0.0f, 96.0f, 56.0f}, 8.0f, 8.0f, juce::Colour(0xFF303034u),
                                      juce::Colour(0xFF202024u));
                   // Painted over the checkerboard, so any alpha in the colour lets the squares
                   // show.
                   g.setColour(colour);
                   g.fillRect(0, 0, 96, 56);
               });
}

// Builds the sheet from the palette's twelve colours, the pearl kit inks and a type sample.
juce::Image render(float scale)
{
    const auto& p = vaziv::Palette::get();
    const auto& inks = sparkkit::Inks::get(sparkkit::Finish::Pearl);
    const auto fonts = vaziv::Fonts::embedded();
    gallery::ContactSheet sheet("Palette and type");

    sheet.row("Palette", 96, 56);
    // The twelve colours are split into two rows of six.
    const std::pair<const char*, juce::Colour> firstHalf[] = {
        {"background", p.background},
        {"surface", p.surface},
        {"surfaceHover", p.surfaceHover},
        {"edge", p.edge},
        {"text", p.text},
        {"textDim", p.textDim},
    };
    for (const auto& [name, colour] : firstHalf)
        swatch(sheet, name, colour);
    sheet.row("Palette (continued)", 96, 56);
    const std::pair<const char*, juce::Colour> secondHalf[] = {
        {"textOnLight", p.textOnLight}, {"accent", p.accent},       {"amber", p.amber}, {"panel", p.panel},
        {"panelEdge", p.panelEdge},     {"highlight", p.highlight},
    };
    for (const auto& [name, colour] : secondHalf)
        swatch(sheet, name, colour);

    // The inks come from the pearl finish that the knob sheet also uses.
    sheet.row("Kit inks (pearl)", 96, 56);
    swatch(sheet, "text ink", inks.text);
    swatch(sheet, "dim ink", inks.dim);
    swatch(sheet, "disabled ink", inks.disabled);

    sheet.row("DM Sans", 600, 120);
    sheet.cell("Regular and Bold at the sizes the kit uses",
               [fonts](juce::Graphics& g)
               {
                   const auto& palette = vaziv::Palette::get();
                   float y = 8.0f;
                   for (const float size : {17.0f, 15.0f, 13.0f, 11.0f, 9.0f})
                   {
                       g.setColour(palette.text);
                       // The left column asks fonts.get for true at each size; the right column
                       // asks for false at the same size and draws in textDim.
                       g.setFont(fonts.get(true, size, 0.06f));
                       g.drawText("TRILLIX " + juce::String(size, 0),
                                  juce::Rectangle<float>(12.0f, y, 260.0f, size + 4.0f),
                                  juce::Justification::centredLeft, false);
                       g.setColour(palette.textDim);
                       g.setFont(fonts.get(false, size));
                       g.drawText("8-bit effect, regular " + juce::String(size, 0),
                                  juce::Rectangle<float>(280.0f, y, 310.0f, size + 4.0f),
                                  juce::Justification::centredLeft, false);
                       // Rows start at y 8, 32, 54, 74 and 92, and the last ends at 105, inside
                       // the 120 px cell.
                       y += size + 7.0f;
                   }
               });
    return sheet.render(scale);
}

const gallery::RegisterSheet sheet("palette", render);
} // namespace
