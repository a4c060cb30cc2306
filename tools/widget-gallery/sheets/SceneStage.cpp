/*
 * Stacks the editor's background as one 960 x 600 component: painted scene art, then
 * background-coloured header and footer bands, then logo, glow and slot child views. show only
 * stores levels; painting happens when the sheet paints the stage.
 */
#include "sheets/SceneStage.h"

#include "ui/base/Palette.h"
#include "ui/scene/EditorLayout.h"

// Each Levels entry holds its name, then the logo, glow and slot levels.
const SceneStage::Levels SceneStage::rest{"rest", 0, 0, 0};
const SceneStage::Levels SceneStage::mid{"mid", 4, 6, 6};
const SceneStage::Levels SceneStage::full{"full", 8, 12, 12};

SceneStage::SceneStage()
{
    setOpaque(true);
    setSize(960, 600);
    art.shades = SceneArt::editorShades();
    logo.setBounds(editorlayout::logo.bounds());
    for (auto* view : std::initializer_list<juce::Component*>{&logo, &glow, &slot})
        addAndMakeVisible(*view);
}

void SceneStage::show(const Levels& levels)
{
    logo.level = levels.logo;
    glow.level = levels.glow;
    slot.level = levels.slot;
}

void SceneStage::paint(juce::Graphics& g)
{
    art.draw(g, {});
    g.setColour(vaziv::Palette::get().background);
    g.fillRect(editorlayout::headerBand.bounds());
    g.fillRect(editorlayout::footerBand.bounds());
}
