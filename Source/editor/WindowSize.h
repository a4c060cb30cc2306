#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The editor's remembered window scale: one small per-user settings file shared by every
// instance and every project, so the window opens at the size the user chose last.
namespace windowsize
{
inline constexpr float minimumScale = 0.75f;
inline constexpr float maximumScale = 2.0f;
inline constexpr const char* scaleKey = "windowScale";

// The settings file's options for an application name: stored as XML, written only when saved.
juce::PropertiesFile::Options options(const juce::String& name);

// Where the settings file lives: the user's application-data folder, under the maker's name.
juce::File file(const juce::String& name);

// The remembered scale, limited to 0.75 .. 2; 1 when the file or the value is missing or unusable.
float load(const juce::String& name);

// Remembers the scale, limited to 0.75 .. 2; writes the file only when the value changed.
void save(const juce::String& name, float scale);
} // namespace windowsize
