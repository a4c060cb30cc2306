#pragma once

#include "ui/sparkkit/Basics.h"
#include "ui/sparkkit/KnobGeometry.h"

#include <juce_graphics/juce_graphics.h>

namespace sparkkit
{
// Draws a knob: a cached body (track, shadow, pearl disc, sheen) rendered once at device
// resolution, and the live parts on top (value arc, pointer, rims).
class KnobPainter
{
public:
    static constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
    static constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;

    KnobPainter(Finish finish, KnobSize size, juce::Colour accent);

    void draw(juce::Graphics& g, State state, juce::Point<float> centre, float diameter, float proportion);

    // The ink for text drawn on the body.
    juce::Colour insideInk() const;

    // How often the body has been rendered: once, and again only for a new display scale,
    // diameter or finish.
    int bodyRenders() const { return renders; }

private:
    struct CacheKey
    {
        float scale = 0.0f;
        float diameter = 0.0f;
        Finish finish = Finish::Pearl;
    };

    void ensureCache(float scale, const KnobGeometry& geometry);
    void paintBase(juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> centre) const;
    void paintSheen(juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> centre) const;
    void drawArc(juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> centre, float proportion,
                 State state) const;
    void drawPointer(juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> centre, float angle,
                     State state) const;
    void drawRim(juce::Graphics& g, const KnobGeometry& geometry, juce::Point<float> centre,
                 State state) const;

    Finish finish;
    KnobSize size;
    juce::Colour accent;
    juce::Image cache;
    CacheKey cacheKey;
    float cacheSide = 0.0f;
    int renders = 0;
};
} // namespace sparkkit
