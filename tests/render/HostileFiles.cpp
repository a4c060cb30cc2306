#include "HostileFiles.h"

namespace trillix::test::hostile
{
namespace
{
void putLittle(juce::MemoryOutputStream& out, std::uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte)
        out.writeByte(static_cast<char>((value >> (8 * byte)) & 0xff));
}
} // namespace

juce::MemoryBlock wav(const std::vector<Chunk>& chunks)
{
    juce::MemoryOutputStream body;
    body.write("WAVE", 4);
    for (const auto& chunk : chunks)
    {
        body.write(chunk.id.data(), 4);
        putLittle(body, chunk.declaredSize.value_or(static_cast<std::uint32_t>(chunk.body.getSize())));
        body << chunk.body;
        if (chunk.padded && (chunk.body.getSize() & 1) != 0)
            body.writeByte(0);
    }
    juce::MemoryOutputStream file;
    file.write("RIFF", 4);
    putLittle(file, static_cast<std::uint32_t>(body.getDataSize()));
    file << body.getMemoryBlock();
    return file.getMemoryBlock();
}

juce::MemoryBlock fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      std::optional<std::uint16_t> blockAlign)
{
    const auto align = blockAlign.value_or(static_cast<std::uint16_t>(channels * bits / 8));
    juce::MemoryOutputStream out;
    out.writeShort(static_cast<short>(tag));
    out.writeShort(static_cast<short>(channels));
    putLittle(out, rate);
    putLittle(out, rate * align);
    out.writeShort(static_cast<short>(align));
    out.writeShort(static_cast<short>(bits));
    return out.getMemoryBlock();
}

juce::MemoryBlock data(size_t n)
{
    juce::MemoryBlock bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 7) & 0xff);
    return bytes;
}

juce::MemoryBlock patched(juce::MemoryBlock bytes, size_t offset,
                          const std::vector<std::uint8_t>& replacement)
{
    for (size_t i = 0; i < replacement.size(); ++i)
        bytes[offset + i] = static_cast<char>(replacement[i]);
    return bytes;
}

juce::MemoryBlock followedBy(juce::MemoryBlock bytes, const juce::MemoryBlock& more)
{
    bytes.append(more.getData(), more.getSize());
    return bytes;
}

juce::MemoryBlock cut(const juce::MemoryBlock& bytes, size_t length)
{
    return {bytes.getData(), length};
}

size_t find(const juce::MemoryBlock& bytes, const char* tag)
{
    const auto* begin = static_cast<const char*>(bytes.getData());
    const auto text = std::string(begin, bytes.getSize());
    return text.find(tag);
}
} // namespace trillix::test::hostile
