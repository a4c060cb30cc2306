// The pearl keys: the OCTAVE and TYPE select keys and the LIVE foot key, off and on, in every
// state, with the keyboard's focus ring, plus the squeeze rule for text that is too wide.

#include "framework/ContactSheet.h"
#include "framework/SheetRegistry.h"
#include "ui/base/Palette.h"
#include "ui/tovakit/FootKey.h"
#include "ui/tovakit/SelectKey.h"

#include <memory>

namespace
{
using sparkkit::State;

// Captions paired with State values filled positionally; {} is the default state, shown as normal.
const std::pair<const char*, State> states[] = {
    {"normal", {}},
    {"hover", {true, false, false, false, false}},
    {"down", {true, true, false, false, false}},
    {"disabled", {false, false, true, false, false}},
};

// Calls paintState with an explicit state and on-flag rather than painting the component. One key
// object can therefore appear in many cells, and it must live until the sheet renders. The origin
// centres the key as the component overload of cell does.
void keyCell(gallery::ContactSheet& sheet, const juce::String& caption, sparkkit::Key& key, State state,
             bool on, int cellWidth, int cellHeight)
{
    const juce::Point<int> origin((cellWidth - key.getWidth()) / 2, (cellHeight - key.getHeight()) / 2);
    sheet.cell(caption,
               [&key, state, on, origin](juce::Graphics& g)
               {
                   g.setOrigin(origin);
                   key.paintState(g, state, on);
               });
}

juce::Image render(float scale)
{
    const auto fonts = sparkkit::KitFonts::embedded();
    const auto accent = vaziv::Palette::get().accent;
    gallery::ContactSheet sheet("Keys");

    tovakit::SelectKey octave(fonts, sparkkit::Finish::Pearl, "Octave", accent);
    octave.setSize(88, 40);
    octave.setValueText("0");
    tovakit::SelectKey type(fonts, sparkkit::Finish::Pearl, "Type", accent);
    type.setSize(112, 40);
    type.setValueText("Home 8-bit");
    tovakit::FootKey live(fonts, sparkkit::Finish::Pearl, "Live", "LIVE", accent, true);
    live.setSize(76, 28);

    // One row per on-flag. Four states times three keys gives 12 cells: 2 × 24 + 12 × 132 + 11 ×
    // 16 = 1808 design pixels wide.
    for (const bool on : {false, true})
    {
        sheet.row(juce::String("Select keys and LIVE, ") + (on ? "on" : "off"), 132, 60);
        for (const auto& [name, state] : states)
        {
            keyCell(sheet, juce::String("OCTAVE ") + name, octave, state, on, 132, 60);
            keyCell(sheet, juce::String("TYPE ") + name, type, state, on, 132, 60);
            keyCell(sheet, juce::String("LIVE ") + name, live, state, on, 132, 60);
        }
    }

    // Only focus is set, so the focus ring shows on an otherwise default key.
    State focused;
    focused.focus = true;
    sheet.row("Keyboard focus", 132, 60);
    keyCell(sheet, "OCTAVE focus", octave, focused, false, 132, 60);
    keyCell(sheet, "TYPE focus", type, focused, false, 132, 60);
    keyCell(sheet, "LIVE focus", live, focused, false, 132, 60);
    keyCell(sheet, "LIVE focus, on", live, focused, true, 132, 60);

    // Extra keys whose text or width does not fit, used to exercise the fitting rules named in the
    // captions.
    tovakit::SelectKey tooWide(fonts, sparkkit::Finish::Pearl, "Type", accent);
    tooWide.setSize(88, 40);
    tooWide.setValueText("16-bit era extended");
    tovakit::FootKey narrow(fonts, sparkkit::Finish::Pearl, "Live", "LIVE", accent, true);
    // A width of 24 is below 0.9 × 28 = 25.2, the case the caption names.
    narrow.setSize(24, 28);
    // The final false is what the captions call without a lamp.
    tovakit::FootKey plain(fonts, sparkkit::Finish::Pearl, "Hold", "HOLD ON", accent, false);
    plain.setSize(76, 28);
    sheet.row("Fitting text", 132, 60);
    keyCell(sheet, "too wide: squeezed to 72 %, then clipped", tooWide, {}, false, 132, 60);
    keyCell(sheet, "narrower than 0.9 h: lamp only", narrow, {}, true, 132, 60);
    keyCell(sheet, "without a lamp", plain, {}, false, 132, 60);
    keyCell(sheet, "without a lamp, on", plain, {}, true, 132, 60);
    return sheet.render(scale);
}

// Registered under "keys", the name --sheets selects and file names begin with.
const gallery::RegisterSheet sheet("keys", render);
} // namespace
