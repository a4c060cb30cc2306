#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace trillix::render
{
// One parameter set from the text a user types, read with the parameter's own text form:
// "chip=80%", "type=Handheld", "input=-6dB", "live=On".
struct ParameterChange
{
    juce::String id;
    float normalisedValue = 0.0f;

    // Checks the assignment against the processor's parameters. Throws RenderError with one
    // sentence for an unknown parameter, a value that is not one of its texts, or a value
    // out of its range.
    static ParameterChange parse(const juce::String& assignment, const juce::AudioProcessor& processor);

    // Sets the value as a host would, notifying the processor's listeners.
    void applyTo(juce::AudioProcessor& processor) const;
};

std::vector<ParameterChange> parseChanges(const juce::StringArray& assignments,
                                          const juce::AudioProcessor& processor);
} // namespace trillix::render
