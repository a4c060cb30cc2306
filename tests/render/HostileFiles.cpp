/*
 * Builds audio file images byte by byte in memory: RIFF or RF64 WAV files from a list of chunks,
 * the bodies of fmt and ds64 chunks, and a mono AIFF-C file, with size fields that may be set to
 * lie. WAV fields are written little-endian and AIFF-C fields big-endian. The remaining helpers
 * return changed copies of a block (patched, extended or cut) or find a tag's offset in it.
 */
#include "HostileFiles.h"

namespace trillix::test::hostile
{
namespace
{
// Writes the lowest byte first: 0x12345678 becomes 78 56 34 12.
void putLittle(juce::MemoryOutputStream& out, std::uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte)
        out.writeByte(static_cast<char>((value >> (8 * byte)) & 0xff));
}
// Writes only the low count bytes, highest first: value 0x0102 with 2 bytes gives 01 02, and any
// higher bytes are dropped.
void putBig(juce::MemoryOutputStream& out, std::uint32_t value, int bytes)
{
    for (int byte = bytes - 1; byte >= 0; --byte)
        out.writeByte(static_cast<char>((value >> (8 * byte)) & 0xff));
}
} // namespace

juce::MemoryBlock aifc(const char* compression, std::uint16_t bits, const juce::MemoryBlock& sound)
{
    // 8000 Hz as an 80-bit extended number: 1.953125 * 2^12.
    static constexpr std::uint8_t rate[10] = {0x40, 0x0b, 0xfa, 0, 0, 0, 0, 0, 0, 0};
    juce::MemoryOutputStream body;
    body.write("AIFC", 4);
    body.write("FVER", 4);
    putBig(body, 4, 4);
    putBig(body, 0xa2805140, 4);
    body.write("COMM", 4);
    // The 24 bytes are channels 2, frames 4, sample size 2, rate 10, compression 4, and the empty
    // name with its pad 2.
    putBig(body, 24, 4);
    putBig(body, 1, 2);
    // Frames are derived from bytes and truncated: 100 bytes at 16 bits give 50.
    putBig(body, static_cast<std::uint32_t>(sound.getSize() * 8 / bits), 4);
    putBig(body, bits, 2);
    body.write(rate, sizeof(rate));
    body.write(compression, 4);
    putBig(body, 0, 2); // an empty name and its pad byte
    body.write("SSND", 4);
    // Counts the sound plus the offset and block size fields written next.
    putBig(body, static_cast<std::uint32_t>(sound.getSize() + 8), 4);
    putBig(body, 0, 4);
    putBig(body, 0, 4);
    body << sound;
    juce::MemoryOutputStream file;
    file.write("FORM", 4);
    putBig(file, static_cast<std::uint32_t>(body.getDataSize()), 4);
    file << body.getMemoryBlock();
    return file.getMemoryBlock();
}

juce::MemoryBlock ds64(std::uint64_t riffSize, std::uint64_t dataSize, std::uint64_t frames)
{
    juce::MemoryOutputStream out;
    out.writeInt64(static_cast<juce::int64>(riffSize));
    out.writeInt64(static_cast<juce::int64>(dataSize));
    out.writeInt64(static_cast<juce::int64>(frames));
    out.writeInt(0); // no table
    return out.getMemoryBlock();
}

juce::MemoryBlock wav(const std::vector<Chunk>& chunks, const char* magic)
{
    juce::MemoryOutputStream body;
    body.write("WAVE", 4);
    for (const auto& chunk : chunks)
    {
        body.write(chunk.id.data(), 4);
        // Without a declared size the real body size is written; the pad byte is never counted.
        putLittle(body, chunk.declaredSize.value_or(static_cast<std::uint32_t>(chunk.body.getSize())));
        body << chunk.body;
        if (chunk.padded && (chunk.body.getSize() & 1) != 0)
            body.writeByte(0);
    }
    juce::MemoryOutputStream file;
    file.write(magic, 4);
    putLittle(file,
              std::string(magic) == "RF64" ? 0xffffffffu : static_cast<std::uint32_t>(body.getDataSize()));
    file << body.getMemoryBlock();
    return file.getMemoryBlock();
}

juce::MemoryBlock fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      std::optional<std::uint16_t> blockAlign)
{
    // The default block size truncates: 2 channels at 24 bits give 6, and 1 channel at 12 bits
    // gives 1.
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
    // The block is taken by value, so the caller's copy is untouched. Offset plus the
    // replacement's length must not pass its end.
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
    // The string is built with an explicit length, so zero bytes do not end the text. The result
    // is npos when the tag is absent, and a match may fall inside audio data.
    return text.find(tag);
}
} // namespace trillix::test::hostile
