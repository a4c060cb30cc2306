// The IN and OUT meters at silence, -24 dB, -6 dB, 0 dB and above, and one falling back.

#include "framework/ContactSheet.h"
#include "framework/SheetRegistry.h"
#include "ui/vaziv/LedMeter.h"

#include <cmath>
#include <memory>

namespace
{
// Decibels to linear amplitude: 0 dB gives 1, -6 dB about 0.50, +3.5 dB about 1.50.
float linear(float decibels)
{
    return std::pow(10.0f, decibels / 20.0f);
}

juce::Image render(float scale)
{
    const auto fonts = vaziv::Fonts::embedded();
    gallery::ContactSheet sheet("LED meters");
    std::vector<std::unique_ptr<vaziv::LedMeter>> keep;

    // Makes a 120 x 56 meter and feeds it one frame of 1/30 s. The reference it returns stays
    // valid because keep owns the meter.
    const auto meter = [&](const juce::String& title, float left, float right) -> vaziv::LedMeter&
    {
        keep.push_back(std::make_unique<vaziv::LedMeter>(fonts, title));
        keep.back()->setSize(120, 56);
        keep.back()->push(left, right, 1.0 / 30.0);
        return *keep.back();
    };

    sheet.row("Levels (L and R together)", 140, 72);
    sheet.cell("silence: -INF DB", meter("IN", 0.0f, 0.0f));
    sheet.cell("-24 dB", meter("IN", linear(-24.0f), linear(-24.0f)));
    sheet.cell("-6 dB", meter("OUT", linear(-6.0f), linear(-6.0f)));
    sheet.cell("0 dB: top LED in the accent", meter("OUT", 1.0f, 1.0f));
    sheet.cell("+3.5 dB: clipping", meter("OUT", linear(3.5f), linear(3.5f)));

    sheet.row("Channels and edges", 140, 72);
    sheet.cell("L -3 dB, R -30 dB", meter("IN", linear(-3.0f), linear(-30.0f)));
    // The two cells sit 0.2 dB apart to show the level where the readout changes to -INF DB.
    sheet.cell("-48.4 dB: no LED, readout", meter("IN", linear(-48.4f), 0.0f));
    sheet.cell("-48.6 dB: -INF DB", meter("IN", linear(-48.6f), 0.0f));
    auto& falling = meter("OUT", 1.0f, 1.0f);
    // 15 frames of silence at 1/30 s each make the 0.5 s in the caption.
    for (int tick = 0; tick < 15; ++tick)
        falling.push(0.0f, 0.0f, 1.0 / 30.0);
    sheet.cell("0 dB, then 0.5 s of silence", falling);
    return sheet.render(scale);
}

const gallery::RegisterSheet sheet("meters", render);
} // namespace
