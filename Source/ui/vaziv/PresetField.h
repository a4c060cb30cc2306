#pragma once

#include "ui/base/Fonts.h"
#include "ui/base/Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vaziv
{
// The header field with the current preset's name and its FACTORY or USER tag; clicking it
// opens the preset list.
class PresetField : public juce::Button
{
public:
    explicit PresetField(const Fonts& fonts);

    Layout layout() const;

    // Written by the editor's refresh, which repaints after a change.
    juce::String name;
    juce::String tag;

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    const Fonts fonts;
};
} // namespace vaziv
