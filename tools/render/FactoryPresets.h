#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace trillix::render
{
// The factory presets as the host sees them: the processor's program list.
class FactoryPresets
{
public:
    explicit FactoryPresets(juce::AudioProcessor& processor);

    int size() const { return names.size(); }
    const juce::String& name(int index) const { return names.getReference(index); }

    // The index of a preset given by its number, its full name ("Voice / Demo Scene") or its
    // title alone ("Demo Scene"), ignoring case. Throws RenderError when there is none.
    int find(const juce::String& numberOrName) const;

    // One line per preset, "  0  Init".
    juce::String listing() const;

    // "01 Voice - Demo Scene.wav": sorts in preset order and is a legal file name everywhere.
    juce::String fileName(int index) const;

private:
    juce::StringArray names;
};
} // namespace trillix::render
