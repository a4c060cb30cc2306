/*
 * Sets one panel knob's tooltip, percentage text and menu handler, then shows it on the panel.
 */
#include "editor/PanelKnob.h"

void showPanelKnob(juce::Component& panel, tovakit::KitKnob& knob, const char* parameterID,
                   const editorlayout::Words& words, const std::function<void(const char*)>& onLearnMenu)
{
    knob.setTooltip(words.text());
    // 0.37 shows as "37 %".
    knob.valueText = [](double v) { return juce::String(juce::roundToInt(v * 100.0)) + " %"; };
    // onLearnMenu is captured by reference, so the function passed in must outlive the knob's
    // onMenu; an empty one makes the click do nothing.
    knob.onMenu = [&onLearnMenu, parameterID]
    {
        if (onLearnMenu)
            onLearnMenu(parameterID);
    };
    panel.addAndMakeVisible(knob);
}
