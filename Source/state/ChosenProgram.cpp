#include "state/ChosenProgram.h"

#include "state/Presets.h"

namespace tova
{
namespace
{
// The value the parameter tree's raw value takes when a preset gives the parameter this
// normalised value: the parameter snaps it to its range, and the tree reads it back from there.
float heldValue(const juce::RangedAudioParameter& parameter, float normalised)
{
    const auto stored = parameter.convertFrom0to1(normalised);
    return parameter.convertFrom0to1(parameter.convertTo0to1(stored));
}
} // namespace

ChosenProgram::ChosenProgram(const juce::AudioProcessorValueTreeState& tree)
{
    for (size_t i = 0; i < TOVAParams::allIds.size(); ++i)
        fromProgram[i] = TOVAPresets::isPresetParameter(*tree.getParameter(TOVAParams::allIds[i]));

    for (const auto& preset : TOVAPresets::all())
    {
        EngineValues values{};
        for (size_t i = 0; i < TOVAParams::allIds.size(); ++i)
        {
            if (!fromProgram[i])
                continue;
            const auto& parameter = *tree.getParameter(TOVAParams::allIds[i]);
            const auto plain = TOVAPresets::plainValue(preset, parameter.paramID);
            values[i] =
                heldValue(parameter, plain ? parameter.convertTo0to1(*plain) : parameter.getDefaultValue());
        }
        programs.push_back(values);
    }
}

void ChosenProgram::settle(int index)
{
    pending.compare_exchange_strong(index, none);
}

void ChosenProgram::overlay(EngineValues& values) const
{
    const auto index = pending.load();
    if (index == none)
        return;

    const auto& program = programs[static_cast<size_t>(index)];
    for (size_t i = 0; i < values.size(); ++i)
        if (fromProgram[i])
            values[i] = program[i];
}
} // namespace tova
