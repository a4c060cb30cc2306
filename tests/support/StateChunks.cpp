/*
 * Builds state chunks by hand with a declared length that may differ from the text, and builds
 * deeply nested documents. Both test how the processor restores malformed or extreme state.
 */
#include "support/StateChunks.h"

namespace trillix::test
{
juce::MemoryBlock stateChunk(const std::string& xml, juce::uint32 declaredLength)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(declaredLength));
    out.write(xml.data(), xml.size());
    // The closing zero is written whatever length was declared.
    out.writeByte(0);
    return out.getMemoryBlock();
}

juce::MemoryBlock stateChunk(const std::string& xml)
{
    return stateChunk(xml, static_cast<juce::uint32>(xml.size()));
}

std::string nestedDocument(int depth)
{
    std::string text = "<Tovalin>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</Tovalin>";
}
} // namespace trillix::test
