// The editor's knobs: each size class at 0, 0.5 and 1 with the editor's texts, and every
// interaction state.

#include "framework/ContactSheet.h"
#include "framework/SheetRegistry.h"
#include "state/Parameters.h"
#include "ui/base/Palette.h"
#include "ui/tovakit/KitKnob.h"

#include <memory>

namespace
{
using sparkkit::KnobSize;

// Turns a 0..1 value into a whole percent string, e.g. 0.62 gives "62 %". Every knob on the sheet
// uses it as its value text.
juce::String percent(double value)
{
    return juce::String(juce::roundToInt(value * 100.0)) + " %";
}

// Everything one knob row needs: size class, drawn diameter, the row's cell size, an optional
// caption function (nullptr leaves the knob with none) and the texts at the two ends of the range.
struct KnobSpec
{
    const char* name;
    KnobSize size;
    float diameter;
    int cellWidth, cellHeight;
    std::function<juce::String(double)> caption;
    const char* minLabel;
    const char* maxLabel;
};

// Each spec yields one row of values and one row of states in render, in this order; the last one
// has no caption function and empty end labels.
const KnobSpec specs[] = {
    {"Chip", KnobSize::Large, 150.0f, 240, 230, [](double v) { return TOVAParams::chipName(float(v)); },
     "Source", "Chip"},
    {"Crunch", KnobSize::Large, 150.0f, 240, 230,
     [](double v) { return TOVAParams::crunchName(float(v), TOVAParams::defaultType); }, "12 bit", "4 bit"},
    {"Echo", KnobSize::Medium, 64.0f, 150, 120, [](double v) { return TOVAParams::echoName(float(v)); }, "",
     ""},
    {"Mix", KnobSize::Small, 22.0f, 90, 70, nullptr, "", ""},
};

// Builds a knob that is never added to a parent, on a fixed 0..1 range. Its centre is the middle
// of the cell, lifted 8 px for large knobs: a 240 x 230 cell gives (120, 107).
std::unique_ptr<tovakit::KitKnob> makeKnob(const sparkkit::KitFonts& fonts, const KnobSpec& spec,
                                           double value)
{
    const juce::Point<float> centre(static_cast<float>(spec.cellWidth) / 2,
                                    static_cast<float>(spec.cellHeight) / 2 -
                                        (spec.size == KnobSize::Large ? 8.0f : 0.0f));
    auto knob = std::make_unique<tovakit::KitKnob>(fonts, sparkkit::Finish::Pearl, spec.size, spec.name,
                                                   vaziv::Palette::get().accent, centre, spec.diameter);
    knob->setRange(0.0, 1.0);
    // dontSendNotification sets the value without calling any listeners.
    knob->setValue(value, juce::dontSendNotification);
    knob->valueText = percent;
    knob->captionText = spec.caption;
    knob->texts.minLabel = spec.minLabel;
    knob->texts.maxLabel = spec.maxLabel;
    return knob;
}

// Draws the knob in its cell at the place the knob's bounds give it inside the cell.
void knobCell(gallery::ContactSheet& sheet, const juce::String& caption, tovakit::KitKnob& knob,
              sparkkit::State state)
{
    // The painter holds the knob by reference and runs only when the sheet renders, so the knob
    // must outlive sheet.render.
    sheet.cell(caption,
               [&knob, state](juce::Graphics& g)
               {
                   // Moving the origin to the knob's position places the drawing where the knob's
                   // bounds put it.
                   g.setOrigin(knob.getPosition());
                   knob.paintState(g, state);
               });
}

juce::Image render(float scale)
{
    const auto fonts = sparkkit::KitFonts::embedded();
    gallery::ContactSheet sheet("Knobs");
    // Owns every knob until sheet.render has run, because each cell only refers to its knob.
    std::vector<std::unique_ptr<tovakit::KitKnob>> keep;

    for (const auto& spec : specs)
    {
        sheet.row(juce::String(spec.name) + " (" + juce::String(spec.diameter, 0) + " px) at 0, 0.5 and 1",
                  spec.cellWidth, spec.cellHeight);
        for (const double value : {0.0, 0.5, 1.0})
        {
            keep.push_back(makeKnob(fonts, spec, value));
            // An empty State is the normal look.
            knobCell(sheet, "value " + juce::String(value, 1), *keep.back(), {});
        }
    }

    // Hover sets the first flag; down keeps it and adds the second; disabled, focus and MIDI learn
    // each set only the third, fourth or fifth flag.
    const std::pair<const char*, sparkkit::State> states[] = {
        {"normal", {}},
        {"hover", {true, false, false, false, false}},
        {"down", {true, true, false, false, false}},
        {"disabled", {false, false, true, false, false}},
        {"focus", {false, false, false, true, false}},
        {"MIDI learn", {false, false, false, false, true}},
    };
    for (const auto& spec : specs)
    {
        sheet.row(juce::String(spec.name) + " states", spec.cellWidth, spec.cellHeight);
        for (const auto& [name, state] : states)
        {
            // A value of 0.62 sits between the marks on the value rows.
            keep.push_back(makeKnob(fonts, spec, 0.62));
            // The component's enabled flag is set to match the painted disabled state.
            keep.back()->setEnabled(!state.disabled);
            knobCell(sheet, name, *keep.back(), state);
        }
    }
    return sheet.render(scale);
}

// Registers render under "knobs"; the registration object is built during static initialisation.
const gallery::RegisterSheet sheet("knobs", render);
} // namespace
