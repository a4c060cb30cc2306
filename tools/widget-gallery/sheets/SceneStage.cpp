#include "sheets/SceneStage.h"

#include "ui/base/Palette.h"

const SceneStage::Levels SceneStage::rest{"rest", 0, 0, 0};
const SceneStage::Levels SceneStage::mid{"mid", 4, 6, 6};
const SceneStage::Levels SceneStage::full{"full", 8, 12, 12};

SceneStage::SceneStage()
{
    setOpaque(true);
    setSize(960, 600);
    art.shades = {{168.0f, 332.0f, 150.0f}, {792.0f, 332.0f, 150.0f}, {480.0f, 470.0f, 90.0f}};
    logo.setBounds(280, 44, 400, 104);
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
    g.fillRect(0, 0, 960, 40);
    g.fillRect(0, 544, 960, 56);
}
