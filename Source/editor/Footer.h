#pragma once

#include "ui/base/Fonts.h"
#include "ui/sparkkit/Basics.h"
#include "ui/tovakit/FootKey.h"
#include "ui/tovakit/KitKnob.h"
#include "ui/vaziv/EngageKey.h"
#include "ui/vaziv/LedMeter.h"

#include <functional>
#include <vector>

// The footer's controls where the layout table puts them: the IN and OUT meters with the MIX knob
// between them, LIVE and ENGAGE. A control's menu click reaches onLearnMenu with its parameter;
// ENGAGE's click reaches onEngage, LIVE's onLive. The panel covers the editor's design area and
// takes no click itself.
class Footer final : public juce::Component
{
public:
    Footer(const vaziv::Fonts& fonts, const sparkkit::KitFonts& kitFonts, juce::Colour accent);

    std::function<void(const char* parameterID)> onLearnMenu;
    std::function<void()> onEngage;
    std::function<void()> onLive;

    // The controls in reading order, left to right: the order Tab visits them. The meters only
    // show and take no focus.
    std::vector<juce::Component*> tabOrder();

    vaziv::LedMeter inputMeter, outputMeter;
    tovakit::KitKnob mix;
    vaziv::EngageKey engageKey;
    tovakit::FootKey liveKey;
};
