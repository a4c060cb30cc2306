#pragma once

#include <juce_core/juce_core.h>

namespace fennick::update
{
// Hands a verified download to the system: on macOS the system's installer opens the package;
// elsewhere the file manager opens the folder that holds the file, which is never run or
// unpacked here. Waits briefly for the opener's answer, so call it off the message thread.
// Returns an error text, empty when the system took the file.
juce::String launchInstaller(const juce::File& file);

// The texts the card uses for the hand-off on this system.
struct HandoffWords
{
    juce::String readyBody, openButton, openTitle, openBody, failedTitle;
};
HandoffWords handoffWords(const juce::String& name, const juce::String& version,
                          const juce::String& fileName);
} // namespace fennick::update
