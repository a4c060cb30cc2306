#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The factory presets: the host's program list and the editor's preset menu.
namespace TOVAPresets
{
struct Preset
{
    juce::String name; // "Category / Title", or a bare title without a category
    juce::String note; // for the authors only; never shown or stored
    std::vector<std::pair<juce::String, float>> settings; // plain values that differ from the defaults
};

// The table in index order, built once per process.
const std::vector<Preset>& all();
int count();
juce::StringArray names();

// The index of the preset with exactly this full name, or -1.
int indexOf(const juce::String& name);

// The text before the first " / ", or empty text for a preset without a category.
juce::String categoryOf(const Preset& preset);

// Presets without a category first, then each category in order of first appearance.
const std::vector<int>& menuOrder();

// Presets and preset files never touch the host's bypass or the live mode.
bool isPresetParameter(const juce::AudioProcessorParameter& parameter);

// Gives every preset parameter the plain value the lookup returns, or its default when the
// lookup has none. Only real changes are made, each inside its own gesture.
using PlainValueLookup = std::function<std::optional<float>(const juce::String& parameterID)>;
void applyPlainValues(juce::AudioProcessorValueTreeState& tree, const PlainValueLookup& lookup);

// The plain value the preset gives this parameter, or nothing when it keeps the default.
std::optional<float> plainValue(const Preset& preset, const juce::String& parameterID);

void apply(const Preset& preset, juce::AudioProcessorValueTreeState& tree);
} // namespace TOVAPresets
