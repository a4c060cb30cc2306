#pragma once

#include "ui/scene/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The painted background of the editor and its two light sprites, loaded once from the embedded
// resources and drawn at any display scale. Coordinates are those of the 960 x 600 editor.
class SceneArt
{
public:
    // One picture at two resolutions, placed in the editor, with one rescaled copy for any other
    // display scale (made once, reused while the scale stays).
    struct Scaled
    {
        juce::Image image1x;
        juce::Image image2x;
        juce::Rectangle<float> place;

        // The picture to blit at the given display scale.
        const juce::Image& imageFor(float scale);

        // Draws the picture with the editor point `origin` at the graphics origin.
        void draw(juce::Graphics& g, juce::Point<float> origin, float opacity);

        // How many rescaled copies were made so far (each is costly).
        int rescaleCount() const { return rescales; }

    private:
        juce::Image rescaled;
        float rescaledScale = -1.0f;
        int rescales = 0;
    };

    // A soft pool of shadow under a control.
    struct Shade
    {
        float x = 0.0f;
        float y = 0.0f;
        float radius = 0.0f;
    };

    SceneArt();

    // The embedded picture whose file name is `fileName`, decoded; null when there is none.
    static juce::Image image(const juce::String& fileName);

    // The sprite `name` at `suffix` ("1x" or "2x"): its colour picture with the brightness of its
    // mask as alpha; null when either is missing or their sizes differ.
    static juce::Image sprite(const juce::String& name, const juce::String& suffix);

    // A colour picture with the brightness of `mask` as alpha; null unless both exist with the same bounds.
    static juce::Image withMask(const juce::Image& colour, const juce::Image& mask);

    // The scene and the shades, with the editor point `origin` at the graphics origin.
    void draw(juce::Graphics& g, juce::Point<float> origin);

    std::vector<Shade> shades;
    // The shades under the editor's knobs, from its layout.
    static std::vector<Shade> editorShades();
    Scaled scene;
    Scaled glow;
    Scaled slot;

private:
    void drawFallback(juce::Graphics& g, juce::Point<float> origin) const;
    void drawShades(juce::Graphics& g, juce::Point<float> origin) const;
};
