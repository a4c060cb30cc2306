#pragma once

#include "ui/base/Fonts.h"
#include "ui/vaziv/DarkKey.h"
#include "ui/vaziv/PresetField.h"

#include <functional>
#include <vector>

// The header's controls where the layout table puts them: MENU and SAVE, the preset field between
// PREVIOUS and NEXT PRESET, the compare keys A, B and A>B, UNDO, REDO, SETTINGS and HELP. A key's
// click reaches onKey with the key's title ("Menu", "A>B"), the preset field's onPresetField. The panel
// covers the editor's design area and takes no click itself.
class HeaderBar final : public juce::Component
{
public:
    explicit HeaderBar(const vaziv::Fonts& fonts);

    std::function<void(const juce::String& keyName)> onKey;
    std::function<void()> onPresetField;

    vaziv::DarkKey& key(const juce::String& name);

    // The controls in reading order, left to right: the order Tab visits them.
    std::vector<juce::Component*> tabOrder();

    vaziv::DarkKey menuKey, saveKey, previousKey, nextKey, aKey, bKey, copyKey, undoKey, redoKey, settingsKey,
        helpKey;
    vaziv::PresetField presetField;
};
