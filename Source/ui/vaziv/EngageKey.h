#pragma once

#include "ui/vaziv/Fonts.h"
#include "ui/vaziv/Layout.h"
#include "ui/vaziv/MenuPress.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vaziv
{
// The round power switch labelled ENGAGE: light while the effect is engaged, dark when bypassed.
// Only the disc (and a 4 px margin around it) reacts; a menu click calls onMenu instead.
class EngageKey : public juce::Button
{
public:
    explicit EngageKey(const Fonts& fonts);

    Layout layout() const;
    bool hitTest(int x, int y) override;

    // Written by the editor from the host's bypass; repainted by the editor after a change.
    bool engaged = true;
    std::function<void()> onMenu;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Rectangle<float> disc() const;

    const Fonts fonts;
    MenuPress menuPress;
};
} // namespace vaziv
