#pragma once

#include "ui/sparkkit/Key.h"

namespace tovakit
{
// A toggle key with an indicator lamp (LIVE): the editor binds its on state to a parameter and
// its menu click (onMenu) to the MIDI-learn menu.
class FootKey : public sparkkit::Key
{
public:
    FootKey(const sparkkit::KitFonts& fonts, sparkkit::Finish finish, const juce::String& name,
            const juce::String& text, juce::Colour accent, bool lamp);

    juce::AccessibleState stateFrom(juce::AccessibleState state) const override;
};
} // namespace tovakit
