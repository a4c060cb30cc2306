/*
 * Builds a kit key with no icon and reports it to accessibility as a checkable control whose
 * checked flag follows its toggle state.
 */
#include "ui/tovakit/FootKey.h"

namespace tovakit
{
FootKey::FootKey(const sparkkit::KitFonts& kitFonts, sparkkit::Finish keyFinish, const juce::String& name,
                 const juce::String& keyText, juce::Colour accentColour, bool hasLamp)
    : sparkkit::Key(kitFonts, keyFinish, keyText, accentColour, sparkkit::Icon::None, hasLamp)
{
    setName(name);
    setTitle(name);
}

juce::AccessibleState FootKey::stateFrom(juce::AccessibleState state) const
{
    // Always checkable; checked only while the toggle is on.
    state = state.withCheckable();
    return getToggleState() ? state.withChecked() : state;
}
} // namespace tovakit
