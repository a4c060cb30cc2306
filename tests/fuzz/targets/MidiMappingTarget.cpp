/*
 * Wraps the fuzz input inside the MIDI mappings element of a state chunk and restores it into a
 * processor. It then drives every addressable mapping with controller messages, through
 * processBlock and then the pending-value apply step. The parameter and audio checks run on the
 * result. The state is then saved and restored into the second processor, whose mappings and
 * response to the same controllers must match. Both processors start each run from the defaults
 * captured at construction.
 */
#include "MidiMappingTarget.h"

#include "ProcessorChecks.h"

namespace trillix::fuzz
{
namespace
{
// Builds the chunk in the layout checkChunkEnvelope expects: magic number, text length, text, then
// a closing zero. The input is written raw and unescaped, so it may close the element early or add
// others.
juce::MemoryBlock chunkWithMappings(const std::uint8_t* inner, std::size_t size)
{
    const juce::String before("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tovalin><MIDI_MAPPINGS>");
    const juce::String after("</MIDI_MAPPINGS></Tovalin>");

    juce::MemoryOutputStream text;
    text << before;
    text.write(inner, size);
    text << after;

    juce::MemoryOutputStream chunk;
    chunk.writeInt(0x21324356);
    chunk.writeInt(static_cast<int>(text.getDataSize()));
    chunk.write(text.getData(), text.getDataSize());
    chunk.writeByte(0);
    return chunk.getMemoryBlock();
}

// A control change for every mapping a MIDI message can address, values spread over the range,
// more than the queue takes when there are many mappings.
juce::MidiBuffer controllersFor(const std::vector<MidiLearnManager::Mapping>& mappings)
{
    juce::MidiBuffer midi;
    int value = 0;
    for (const auto& mapping : mappings)
        if (mapping.channel >= 1 && mapping.channel <= 16 && mapping.cc >= 0 && mapping.cc < 128)
            for (int repeat = 0; repeat < 4; ++repeat)
            {
                midi.addEvent(juce::MidiMessage::controllerEvent(mapping.channel, mapping.cc, value), 0);
                value = (value + 37) % 128;
            }
    return midi;
}

bool sameMappings(const std::vector<MidiLearnManager::Mapping>& a,
                  const std::vector<MidiLearnManager::Mapping>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y)
                      { return x.cc == y.cc && x.channel == y.channel && x.paramID == y.paramID; });
}

void playControllers(TOVAProcessor& processor, const juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> block(2, fuzzBlockSize);
    block.clear();
    auto events = midi;
    processor.processBlock(block, events);
    processor.getMidiLearn().applyPendingValues();
}
} // namespace

MidiMappingTarget::MidiMappingTarget()
{
    prepareForFuzzing(subject);
    prepareForFuzzing(replica);
    subject.getStateInformation(defaultState);
}

std::optional<std::string> MidiMappingTarget::run(const std::uint8_t* data, std::size_t size)
{
    restore(subject, defaultState);
    restore(subject, chunkWithMappings(data, size));

    const auto mappings = subject.getMidiLearn().getMappings();
    const auto midi = controllersFor(mappings);
    playControllers(subject, midi);
    if (auto problem = checkParameters(subject))
        return problem;
    if (auto problem = checkProcessedAudio(subject, midi))
        return problem;

    juce::MemoryBlock saved;
    subject.getStateInformation(saved);
    restore(replica, defaultState);
    restore(replica, saved);
    if (!sameMappings(mappings, replica.getMidiLearn().getMappings()))
        return "the mappings changed across a save and restore";

    playControllers(subject, midi);
    playControllers(replica, midi);
    return checkSameParameters(subject, replica);
}
} // namespace trillix::fuzz
