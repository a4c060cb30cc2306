/*
 * Converts between XML and state chunks with the framework's binary helpers. It also wraps
 * arbitrary text in the same envelope so malformed documents can be fed in, and hands chunks to a
 * processor as a host restore would.
 */
#include "support/Chunks.h"

namespace trillix::test
{
std::unique_ptr<juce::XmlElement> chunkToXml(const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
}

juce::MemoryBlock xmlToChunk(const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary(xml, chunk);
    return chunk;
}

juce::MemoryBlock wrapText(const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.size()));
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

void restore(juce::AudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}
} // namespace trillix::test
