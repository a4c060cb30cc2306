// Every header glyph, at its size on the keys (18 px) and enlarged to show its construction.

#include "framework/ContactSheet.h"
#include "framework/SheetRegistry.h"
#include "ui/base/Icon.h"
#include "ui/base/Palette.h"

namespace
{
// Each of the nine glyphs appears once in each of the three rows below.
const std::pair<const char*, vaziv::Icon> icons[] = {
    {"Menu", vaziv::Icon::Menu},         {"Save", vaziv::Icon::Save}, {"Previous", vaziv::Icon::Previous},
    {"Next", vaziv::Icon::Next},         {"Undo", vaziv::Icon::Undo}, {"Redo", vaziv::Icon::Redo},
    {"Settings", vaziv::Icon::Settings}, {"Help", vaziv::Icon::Help}, {"Power", vaziv::Icon::Power},
};

juce::Image render(float scale)
{
    gallery::ContactSheet sheet("Icons");
    const auto& p = vaziv::Palette::get();

    sheet.row("18 px, as on the keys", 40, 40);
    for (const auto& [name, icon] : icons)
        sheet.cell(name,
                   [icon = icon, &p](juce::Graphics& g) {
                       // (40 - 18) / 2 = 11 centres the 18-pixel glyph in its 40-pixel cell.
                       vaziv::drawIcon(g, icon, {11.0f, 11.0f, 18.0f, 18.0f}, p.text);
                   });

    sheet.row("72 px on the 18-unit grid", 88, 88);
    for (const auto& [name, icon] : icons)
        sheet.cell(name,
                   [icon = icon, &p](juce::Graphics& g)
                   {
                       g.setColour(p.edge);
                       // i takes 0, 9 and 18. At 4 pixels per grid unit, lines fall at 8, 44 and
                       // 80, marking the box's edges and centre.
                       for (int i = 0; i <= 18; i += 9)
                       {
                           g.fillRect(8.0f + 4.0f * static_cast<float>(i), 8.0f, 1.0f, 72.0f);
                           g.fillRect(8.0f, 8.0f + 4.0f * static_cast<float>(i), 72.0f, 1.0f);
                       }
                       vaziv::drawIcon(g, icon, {8.0f, 8.0f, 72.0f, 72.0f}, p.text);
                   });

    sheet.row("On a lit key", 40, 40);
    for (const auto& [name, icon] : icons)
        sheet.cell(name,
                   [icon = icon, &p](juce::Graphics& g)
                   {
                       g.setColour(p.text);
                       // The 28-pixel rounded square sits 6 pixels in from each side. The glyph is
                       // drawn in textOnLight on top of it.
                       g.fillRoundedRectangle(6.0f, 6.0f, 28.0f, 28.0f, 6.0f);
                       vaziv::drawIcon(g, icon, {11.0f, 11.0f, 18.0f, 18.0f}, p.textOnLight);
                   });
    return sheet.render(scale);
}

const gallery::RegisterSheet sheet("icons", render);
} // namespace
