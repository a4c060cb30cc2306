/*
 * Builds the footer panel: the input and output meters, the mix knob wired through showPanelKnob,
 * and the ENGAGE and LIVE keys, each placed from the editorlayout table. Clicks and menu clicks
 * forward to onEngage, onLive and onLearnMenu, each checked only when clicked, so the owner can
 * set them after construction.
 */
#include "editor/Footer.h"

#include "editor/PanelKnob.h"
#include "state/Parameters.h"
#include "ui/scene/EditorLayout.h"

Footer::Footer(const vaziv::Fonts& fonts, const sparkkit::KitFonts& kitFonts, juce::Colour accent)
    : inputMeter(fonts, "IN")
    , outputMeter(fonts, "OUT")
    , mix(kitFonts, sparkkit::Finish::Pearl, sparkkit::KnobSize::Small, "Mix", accent,
          editorlayout::mixKnob.centre(), editorlayout::mixKnob.width)
    , engageKey(fonts)
    , liveKey(kitFonts, sparkkit::Finish::Pearl, "Live", "LIVE", accent, true)
{
    setInterceptsMouseClicks(false, true);

    showPanelKnob(*this, mix, TOVAParams::mix, editorlayout::mixWords, onLearnMenu);

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        // Meters take no clicks for themselves or any children, and being opaque spares painting
        // whatever lies behind them.
        meter->setInterceptsMouseClicks(false, false);
        meter->setOpaque(true);
        addAndMakeVisible(*meter);
    }
    inputMeter.setTitle("In");
    outputMeter.setTitle("Out");
    inputMeter.setBounds(editorlayout::inputMeter.bounds());
    outputMeter.setBounds(editorlayout::outputMeter.bounds());

    // Makes one menu handler per parameter; the handler captures the ID pointer itself, not a copy
    // of the text.
    const auto learn = [this](const char* parameterID)
    {
        return [this, parameterID]
        {
            if (onLearnMenu)
                onLearnMenu(parameterID);
        };
    };

    addAndMakeVisible(engageKey);
    engageKey.setBounds(editorlayout::engageKey.bounds());
    engageKey.setTooltip(editorlayout::engageWords.text());
    engageKey.onClick = [this]
    {
        if (onEngage)
            onEngage();
    };
    // The menu click on ENGAGE learns the bypass parameter.
    engageKey.onMenu = learn(TOVAParams::bypass);

    addAndMakeVisible(liveKey);
    liveKey.setBounds(editorlayout::liveKey.bounds());
    liveKey.setTooltip(editorlayout::liveWords.text());
    liveKey.onClick = [this]
    {
        if (onLive)
            onLive();
    };
    // The menu click on LIVE learns the live parameter.
    liveKey.onMenu = learn(TOVAParams::live);
}

std::vector<juce::Component*> Footer::tabOrder()
{
    return {&mix, &liveKey, &engageKey};
}
