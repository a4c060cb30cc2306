#pragma once

#include "FuzzTarget.h"
#include "PluginProcessor.h"

namespace trillix::fuzz
{
// Writes the input as a preset file, then checks and loads it as the editor's preset menu does.
// Check and load agree, a refusal says why and changes nothing, and a loaded preset leaves
// usable parameters that save to a file a fresh instance loads to the same values.
class PresetFileTarget final : public FuzzTarget
{
public:
    PresetFileTarget();
    ~PresetFileTarget() override;

    std::optional<std::string> run(const std::uint8_t* data, std::size_t size) override;

private:
    juce::File folder;
    TOVAProcessor subject;
    TOVAProcessor replica;
    juce::MemoryBlock defaultState;

    JUCE_DECLARE_NON_COPYABLE(PresetFileTarget)
};
} // namespace trillix::fuzz
