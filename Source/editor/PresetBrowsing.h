#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class TOVAProcessor;

// Finding presets for the editor's menu and its PREVIOUS and NEXT keys.
namespace presetbrowsing
{
// The preset files directly in the folder (not in sub-folders), by file name in natural order
// (numbers by value), ignoring case. A missing folder has none and is not created.
juce::Array<juce::File> userPresetFiles(const juce::File& folder);

// The factory preset that stepping by delta from the current settings reaches, wrapping around
// at both ends of the menu order; -1 when there are no presets. From a user preset, stepping
// back goes to the last entry and stepping on to the first.
int steppedProgram(const std::vector<int>& menuOrder, int currentProgram, bool userPresetLoaded, int delta);

// The name the settings go by: the user preset's name when one is loaded, else the factory
// program's full name.
juce::String currentPresetName(TOVAProcessor& processor);

// The title of a factory preset without its category: "Voice / Demo Scene" gives "Demo Scene".
juce::String titleWithoutCategory(const juce::String& fullName);
} // namespace presetbrowsing
