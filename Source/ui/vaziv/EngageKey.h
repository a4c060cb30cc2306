#pragma once

#include "ui/base/Fonts.h"
#include "ui/base/Layout.h"
#include "ui/base/MenuButton.h"

namespace vaziv
{
// The round power switch labelled ENGAGE: light while the effect is engaged, dark when bypassed.
// Only the disc (and a 4 px margin around it) reacts; a menu click calls onMenu instead.
class EngageKey : public MenuButton
{
public:
    explicit EngageKey(const Fonts& fonts);

    Layout layout() const;
    bool hitTest(int x, int y) override;
    juce::AccessibleState stateFrom(juce::AccessibleState state) const override;

    // Written by the editor from the host's bypass; repainted by the editor after a change.
    bool engaged = true;

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Rectangle<float> disc() const;

    const Fonts fonts;
};
} // namespace vaziv
