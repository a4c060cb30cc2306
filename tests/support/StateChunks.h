#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace trillix::test
{
// A state chunk as a host hands it back: the framework's binary XML envelope (magic number,
// text length, text, zero byte) around the text, with the length field as given.
juce::MemoryBlock stateChunk(const std::string& xml, juce::uint32 declaredLength);
juce::MemoryBlock stateChunk(const std::string& xml);

// A "Tovalin" root with elements nested inside one another to the given depth below it.
std::string nestedDocument(int depth);
} // namespace trillix::test
