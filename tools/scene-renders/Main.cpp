// Writes full-size renders of the editor's background and of the notices overlay:
//
//     scene-renders <output folder>
//
// scene-<rest|mid|full>-<1|2>x.png: the scene with the logo and both lights at 960 x 600 design
// pixels, at the display scales 1 and 2; notices-960x600.png and notices-1920x1200.png: the
// notices overlay open over the scene in a window of that size (the second is the editor at 200 %).

#include "notices/NoticesOverlay.h"
#include "sheets/SceneStage.h"
#include "ui/base/Palette.h"
#include "ui/vaziv/LookAndFeel.h"

#include <iostream>

namespace
{
bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

juce::Image renderStage(SceneStage& stage, float scale)
{
    juce::Image image(juce::Image::RGB, juce::roundToInt(960.0f * scale), juce::roundToInt(600.0f * scale),
                      true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    stage.paintEntireComponent(g, true);
    return image;
}

juce::Image renderNotices(SceneStage& stage, int width, int height)
{
    auto image = renderStage(stage, static_cast<float>(width) / 960.0f);
    vaziv::LookAndFeel look(vaziv::Fonts::embedded());
    const auto& palette = vaziv::Palette::get();
    fennicknotices::Overlay overlay;
    overlay.setLookAndFeel(&look);
    overlay.panelColour = palette.panel;
    overlay.textColour = palette.text;
    overlay.buttonColour = palette.text;
    overlay.fieldColour = palette.surface;
    overlay.setBounds(0, 0, width, height);
    overlay.open();
    {
        juce::Graphics g(image);
        overlay.paintEntireComponent(g, true);
    }
    overlay.setLookAndFeel(nullptr);
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc != 2)
    {
        std::cerr << "usage: scene-renders <output folder>\n";
        return 2;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    folder.createDirectory();

    bool ok = true;
    SceneStage stage;
    for (const auto* levels : {&SceneStage::rest, &SceneStage::mid, &SceneStage::full})
        for (const auto scale : {1, 2})
        {
            stage.show(*levels);
            const auto name = "scene-" + juce::String(levels->name) + "-" + juce::String(scale) + "x.png";
            ok = writePng(renderStage(stage, static_cast<float>(scale)), folder.getChildFile(name)) && ok;
        }

    stage.show(SceneStage::rest);
    ok = writePng(renderNotices(stage, 960, 600), folder.getChildFile("notices-960x600.png")) && ok;
    ok = writePng(renderNotices(stage, 1920, 1200), folder.getChildFile("notices-1920x1200.png")) && ok;
    return ok ? 0 : 1;
}
