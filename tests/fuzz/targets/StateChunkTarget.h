#pragma once

#include "FuzzTarget.h"
#include "PluginProcessor.h"

namespace trillix::fuzz
{
// Hands the input to a prepared processor as a host hands back a saved project's state chunk.
// Whatever the chunk holds, the processor keeps usable parameters, renders finite audio, and
// saves a chunk that a fresh instance restores to the same parameter values.
class StateChunkTarget final : public FuzzTarget
{
public:
    StateChunkTarget();

    std::optional<std::string> run(const std::uint8_t* data, std::size_t size) override;

private:
    TOVAProcessor subject;
    TOVAProcessor replica;
    juce::MemoryBlock defaultState;
};
} // namespace trillix::fuzz
