#pragma once

#include "ui/sparkkit/Key.h"

namespace tovakit
{
// A two-line key showing a setting's name and its current choice (OCTAVE, TYPE); its click
// opens the choice menu (the editor's click handler) and a menu click calls onMenu. It never
// toggles.
class SelectKey : public sparkkit::Key
{
public:
    SelectKey(const sparkkit::KitFonts& fonts, sparkkit::Finish finish, const juce::String& name,
              juce::Colour accent);

    // Shows the name above and the value below; repaints only when the text changes.
    void setValueText(const juce::String& value);

    bool showsValue() const override { return true; }
    juce::String valueText() const override { return choice; }

private:
    const juce::String upperName;
    juce::String choice;
};
} // namespace tovakit
