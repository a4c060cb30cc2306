#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vaziv
{
// The editor's twelve colours. Every view of the editor takes its colours from here, so the
// whole face changes together.
struct Palette
{
    juce::Colour background;   // editor background, text-button base
    juce::Colour surface;      // dark key and field body, text editor fill
    juce::Colour surfaceHover; // dark key and field body under the mouse
    juce::Colour edge;         // outlines of dark keys and fields
    juce::Colour text;         // main text, lit key body
    juce::Colour textDim;      // secondary text
    juce::Colour textOnLight;  // glyphs on a lit (light) key
    juce::Colour accent;       // knob arcs, keys, meter, focus
    juce::Colour amber;
    juce::Colour panel;     // pop-up panels: menus, alerts, tooltips
    juce::Colour panelEdge; // pop-up panel outlines
    juce::Colour highlight; // highlighted menu item

    // Built on first use (thread-safe) and never changed afterwards.
    static const Palette& get();
};
} // namespace vaziv
