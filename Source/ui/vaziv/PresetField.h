#pragma once

#include "ui/base/Fonts.h"
#include "ui/base/KeyButton.h"
#include "ui/base/Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vaziv
{
// The header field with the current preset's name and its FACTORY or USER tag; clicking it
// opens the preset list.
class PresetField : public KeyButton
{
public:
    explicit PresetField(const Fonts& fonts);

    Layout layout() const;

    bool showsValue() const override { return true; }
    // The preset's name and its tag, as a screen reader says them.
    juce::String valueText() const override { return name + ", " + tag; }

    // Written by the editor's refresh, which repaints after a change.
    juce::String name;
    juce::String tag;

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    const Fonts fonts;
};
} // namespace vaziv
