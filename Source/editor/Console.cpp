/*
 * Builds the console panel: three knobs placed and sized from the editorlayout table, two select
 * keys, and the knobs' scale labels and captions. showPanelKnob wires each knob to its parameter
 * and words and is passed onLearnMenu. The keys' lambdas read onChoiceKey and onLearnMenu only
 * when clicked, so the owner can assign those callbacks after construction. tabOrder gives the
 * owner the controls in the order Tab should visit them.
 */
#include "editor/Console.h"

#include "editor/PanelKnob.h"
#include "state/Parameters.h"
#include "ui/scene/EditorLayout.h"

namespace
{
// Every control on this panel gets the Pearl finish.
constexpr auto pearl = sparkkit::Finish::Pearl;
} // namespace

Console::Console(const sparkkit::KitFonts& kitFonts, juce::Colour accent)
    : chip(kitFonts, pearl, sparkkit::KnobSize::Large, "Chip", accent, editorlayout::chipKnob.centre(),
           editorlayout::chipKnob.width)
    , crunch(kitFonts, pearl, sparkkit::KnobSize::Large, "Crunch", accent, editorlayout::crunchKnob.centre(),
             editorlayout::crunchKnob.width)
    , echo(kitFonts, pearl, sparkkit::KnobSize::Medium, "Echo", accent, editorlayout::echoKnob.centre(),
           editorlayout::echoKnob.width)
    , octaveKey(kitFonts, pearl, "Octave", accent)
    , typeKey(kitFonts, pearl, "Type", accent)
{
    // The panel ignores clicks but lets its children take them, so it can cover the whole design
    // area without blocking what sits under it.
    setInterceptsMouseClicks(false, true);

    showPanelKnob(*this, chip, TOVAParams::chip, editorlayout::chipWords, onLearnMenu);
    showPanelKnob(*this, crunch, TOVAParams::crunch, editorlayout::crunchWords, onLearnMenu);
    showPanelKnob(*this, echo, TOVAParams::echo, editorlayout::echoWords, onLearnMenu);
    chip.texts.minLabel = "SOURCE";
    chip.texts.maxLabel = "CHIP";
    crunch.texts.minLabel = "12 BIT";
    crunch.texts.maxLabel = "4 BIT";
    chip.captionText = [](double v) { return TOVAParams::chipName(static_cast<float>(v)); };
    echo.captionText = [](double v) { return TOVAParams::echoName(static_cast<float>(v)); };

    // Pairs each key with its parameter ID so one loop can add both keys and build their
    // callbacks.
    const std::pair<tovakit::SelectKey*, const char*> keys[] = {{&octaveKey, TOVAParams::octave},
                                                                {&typeKey, TOVAParams::type}};
    for (const auto& [key, parameterID] : keys)
    {
        addAndMakeVisible(*key);
        // The key and ID are copied into the lambda because the loop's bindings end with the
        // constructor.
        key->onClick = [this, key = key, id = parameterID]
        {
            // Empty until the owner assigns it; a click before then does nothing.
            if (onChoiceKey)
                onChoiceKey(*key, id);
        };
        key->onMenu = [this, id = parameterID]
        {
            if (onLearnMenu)
                onLearnMenu(id);
        };
    }
    octaveKey.setBounds(editorlayout::octaveKey.bounds());
    typeKey.setBounds(editorlayout::typeKey.bounds());
    octaveKey.setTooltip(editorlayout::octaveWords.text());
    typeKey.setTooltip(editorlayout::typeWords.text());
}

std::vector<juce::Component*> Console::tabOrder()
{
    // The octave key sits between crunch and echo, following the layout's reading order rather
    // than member order.
    return {&chip, &crunch, &octaveKey, &echo, &typeKey};
}
