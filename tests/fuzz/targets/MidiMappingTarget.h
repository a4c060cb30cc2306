#pragma once

#include "FuzzTarget.h"
#include "PluginProcessor.h"

namespace trillix::fuzz
{
// Takes the input as the inside of the "MIDI_MAPPINGS" element of an otherwise ordinary state
// chunk, restores it, and plays every mapped controller through the audio thread's path. Whatever
// the mappings say, parameters stay usable, and a saved and restored copy holds the same
// mappings and answers the same controllers the same way.
class MidiMappingTarget final : public FuzzTarget
{
public:
    MidiMappingTarget();

    std::optional<std::string> run(const std::uint8_t* data, std::size_t size) override;

private:
    TOVAProcessor subject;
    TOVAProcessor replica;
    juce::MemoryBlock defaultState;
};
} // namespace trillix::fuzz
