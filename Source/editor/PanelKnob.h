#pragma once

#include "ui/scene/EditorLayout.h"
#include "ui/tovakit/KitKnob.h"

#include <functional>

// Shows one of a panel's knobs: its tooltip from the layout table, its value as a percentage,
// and its menu click handed to the panel's onLearnMenu with the knob's parameter.
void showPanelKnob(juce::Component& panel, tovakit::KitKnob& knob, const char* parameterID,
                   const editorlayout::Words& words, const std::function<void(const char*)>& onLearnMenu);
