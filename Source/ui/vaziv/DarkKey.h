#pragma once

#include "ui/base/Fonts.h"
#include "ui/base/Icon.h"
#include "ui/base/KeyButton.h"
#include "ui/base/Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vaziv
{
// A dark header key showing a glyph or a short text (MENU, SAVE, A, B, A>B, UNDO, ...). A lit
// key turns light with a dark glyph: the compare slot in use.
class DarkKey : public KeyButton
{
public:
    DarkKey(const Fonts& fonts, const juce::String& title, Icon icon, const juce::String& text);

    Layout layout() const;

    // Written by the editor's refresh, which repaints after a change.
    bool lit = false;
    // A key that stands for one of several slots (A, B) tells a screen reader whether it is lit.
    bool selectable = false;

    juce::AccessibleState stateFrom(juce::AccessibleState state) const override;

    const Icon icon;
    const juce::String text;

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    const Fonts fonts;
};
} // namespace vaziv
