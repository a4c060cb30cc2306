#pragma once

#include "ui/base/Fonts.h"
#include "ui/motion/LogoView.h"
#include "ui/motion/SpriteView.h"
#include "ui/scene/EditorLayout.h"
#include "ui/scene/SceneArt.h"

// The editor's background stacked as the editor stacks it, without its controls: the scene with
// the three shades under the knobs, the header and footer bands, the logo and the two light
// sprites. 960 x 600 design pixels.
class SceneStage final : public juce::Component
{
public:
    struct Levels
    {
        const char* name;
        int logo, glow, slot;
    };
    // At rest, halfway (the editor's round(8 v) and round(12 v) for v = 0.5) and at full level.
    static const Levels rest, mid, full;

    SceneStage();
    void show(const Levels& levels);
    void paint(juce::Graphics& g) override;

private:
    SceneArt art;
    vaziv::Fonts fonts = vaziv::Fonts::embedded();
    motion::LogoView logo{art, fonts, "8-BIT EFFECT"};
    motion::SpriteView glow{art, [this]() -> SceneArt::Scaled& { return art.glow; },
                            editorlayout::glow.area()};
    motion::SpriteView slot{art, [this]() -> SceneArt::Scaled& { return art.slot; },
                            editorlayout::slotLight.area()};
};
