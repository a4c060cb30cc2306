#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

// State chunks built and taken apart with the framework's own envelope functions, so tests check
// the processor against the format hosts actually store.
namespace trillix::test
{
std::unique_ptr<juce::XmlElement> chunkToXml(const juce::MemoryBlock& chunk);
juce::MemoryBlock xmlToChunk(const juce::XmlElement& xml);

// An envelope around any text, well-formed or not: magic, length, the bytes, a closing zero.
juce::MemoryBlock wrapText(const std::string& text);

void restore(juce::AudioProcessor& processor, const juce::MemoryBlock& chunk);
} // namespace trillix::test
