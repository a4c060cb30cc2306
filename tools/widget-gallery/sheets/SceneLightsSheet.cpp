// The animated middle of the editor's background: the chrome logo with its glow, the glow
// sprite over the cartridge and the slot light, at rest, halfway and at full level.

#include "framework/ContactSheet.h"
#include "framework/SheetRegistry.h"
#include "sheets/SceneStage.h"

namespace
{
juce::Image render(float scale)
{
    gallery::ContactSheet sheet("Scene lights and logo");
    SceneStage stage;

    sheet.row("Logo (0..8), glow and slot light (0..12), editor area 280, 40 to 680, 340", 400, 300);
    for (const auto* levels : {&SceneStage::rest, &SceneStage::mid, &SceneStage::full})
        sheet.cell(juce::String(levels->name) + ": logo " + juce::String(levels->logo) + ", lights " +
                       juce::String(levels->glow),
                   [&stage, levels](juce::Graphics& g)
                   {
                       stage.show(*levels);
                       g.setOrigin(-280, -40);
                       gallery::ContactSheet::paintComponent(g, stage);
                   });
    return sheet.render(scale);
}

const gallery::RegisterSheet sheet("scene-lights", render);
} // namespace
