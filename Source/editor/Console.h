#pragma once

#include "ui/sparkkit/Basics.h"
#include "ui/tovakit/KitKnob.h"
#include "ui/tovakit/SelectKey.h"

#include <functional>
#include <vector>

// The console's controls where the layout table puts them: the CHIP, CRUNCH and ECHO knobs with
// their scale labels and captions, and the OCTAVE and TYPE keys. A control's menu click reaches
// onLearnMenu with its parameter, a key's click onChoiceKey. The panel covers the editor's design
// area and takes no click itself.
class Console final : public juce::Component
{
public:
    Console(const sparkkit::KitFonts& kitFonts, juce::Colour accent);

    std::function<void(const char* parameterID)> onLearnMenu;
    std::function<void(tovakit::SelectKey& key, const char* parameterID)> onChoiceKey;

    // The controls in reading order, row by row: the order Tab visits them.
    std::vector<juce::Component*> tabOrder();

    tovakit::KitKnob chip, crunch, echo;
    tovakit::SelectKey octaveKey, typeKey;
};
