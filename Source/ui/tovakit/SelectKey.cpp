/*
 * Builds a two-line select key: the constructor fixes the upper-case name line and turns toggling
 * off, and setValueText rebuilds the second line from each new choice.
 */
#include "ui/tovakit/SelectKey.h"

namespace tovakit
{
SelectKey::SelectKey(const sparkkit::KitFonts& kitFonts, sparkkit::Finish keyFinish, const juce::String& name,
                     juce::Colour accentColour)
    : sparkkit::Key(kitFonts, keyFinish, name.toUpperCase(), accentColour, sparkkit::Icon::None, false)
    , upperName(name.toUpperCase())
{
    setName(name);
    setTitle(name);
    setClickingTogglesState(false);
}

void SelectKey::setValueText(const juce::String& value)
{
    // choice keeps the value's own case for valueText; only the shown line is upper-cased.
    choice = value;
    const auto twoLines = upperName + "\n" + value.toUpperCase();
    if (twoLines != getButtonText())
        setButtonText(twoLines);
}
} // namespace tovakit
