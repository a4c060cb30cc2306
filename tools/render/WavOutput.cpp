#include "WavOutput.h"

#include <cmath>
#include <cstring>

namespace trillix::render
{
namespace
{
constexpr std::uint32_t riffLimit = 0xffffffffu;
constexpr int reservedBytes = 28; // a JUNK chunk's payload, the size of an RF64 ds64 chunk

void putInteger(char* destination, float sample, int bits)
{
    const auto scale = std::ldexp(1.0, bits - 1);
    // Full scale is 2^(bits-1), the same scale readers divide by, so whole input values come
    // back unchanged; NaN never reaches a file as an undefined integer.
    const auto value = std::isnan(sample) ? 0.0
                                          : juce::jlimit(-scale, scale - 1.0,
                                                         std::round(static_cast<double>(sample) * scale));
    const auto integer = static_cast<std::int32_t>(value);
    for (int byte = 0; byte < bits / 8; ++byte)
        destination[byte] = static_cast<char>((static_cast<std::uint32_t>(integer) >> (8 * byte)) & 0xff);
}

void putFloat(char* destination, float sample)
{
    std::uint32_t bitsOfSample = 0;
    std::memcpy(&bitsOfSample, &sample, 4);
    for (int byte = 0; byte < 4; ++byte)
        destination[byte] = static_cast<char>((bitsOfSample >> (8 * byte)) & 0xff);
}

// 00000001-0000-0010-8000-00AA00389B71: PCM, as the sub-format of an extensible format chunk.
void writePcmSubFormat(juce::MemoryOutputStream& out)
{
    static constexpr std::uint8_t guid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                              0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
    out.write(guid, sizeof(guid));
}
} // namespace

WavOutput::WavOutput(const juce::File& target, double sampleRate, int numChannels, int bitsPerSample)
    : file(target)
    , channels(numChannels)
    , bits(bitsPerSample)
    , rate(sampleRate)
    , measured(sampleRate)
{
    const auto placeholder = header();
    file.append(placeholder.getData(), placeholder.getSize());
}

juce::MemoryBlock WavOutput::header() const
{
    // 16-bit PCM: the plain format chunk. 24-bit PCM: the extensible one, as Microsoft asks for
    // more than 16 bits. Floating point: its own format tag, with the extended chunk (size
    // field, no extra bytes) and a fact chunk, which non-PCM formats must carry.
    const auto isFloat = bits == 32;
    const auto isExtensible = bits == 24;
    const auto frameBytes = static_cast<std::uint64_t>(channels * bytesPerSample());
    const auto dataBytes = static_cast<std::uint64_t>(frames) * frameBytes;
    const auto fmtBytes = isExtensible ? 40u : isFloat ? 18u : 16u;
    const auto headerBytes = 12u + 8u + reservedBytes + 8u + fmtBytes + (isFloat ? 12u : 0u) + 8u;
    const auto riffBytes = headerBytes - 8u + dataBytes + (dataBytes & 1u);
    const auto isRf64 = riffBytes > riffLimit;
    const auto clipped = [](std::uint64_t size)
    { return static_cast<int>(std::min<std::uint64_t>(size, riffLimit)); };

    juce::MemoryOutputStream out; // JUCE's stream writes integers little-endian
    out.write(isRf64 ? "RF64" : "RIFF", 4);
    out.writeInt(isRf64 ? -1 : clipped(riffBytes));
    out.write("WAVE", 4);

    out.write(isRf64 ? "ds64" : "JUNK", 4);
    out.writeInt(reservedBytes);
    out.writeInt64(isRf64 ? static_cast<juce::int64>(riffBytes) : 0);
    out.writeInt64(isRf64 ? static_cast<juce::int64>(dataBytes) : 0);
    out.writeInt64(isRf64 ? frames : 0);
    out.writeInt(0); // no table of other chunk sizes

    out.write("fmt ", 4);
    out.writeInt(static_cast<int>(fmtBytes));
    out.writeShort(static_cast<short>(isExtensible ? 0xfffe : isFloat ? 3 : 1));
    out.writeShort(static_cast<short>(channels));
    out.writeInt(static_cast<int>(rate));
    out.writeInt(static_cast<int>(static_cast<std::uint64_t>(rate) * frameBytes));
    out.writeShort(static_cast<short>(frameBytes));
    out.writeShort(static_cast<short>(bits));
    if (isFloat)
        out.writeShort(0); // no extra format bytes
    if (isExtensible)
    {
        out.writeShort(22);
        out.writeShort(static_cast<short>(bits));
        out.writeInt(channels == 1 ? 0x4 : 0x3); // front centre, or front left and right
        writePcmSubFormat(out);
    }
    if (isFloat)
    {
        out.write("fact", 4);
        out.writeInt(4);
        out.writeInt(clipped(static_cast<std::uint64_t>(frames)));
    }

    out.write("data", 4);
    out.writeInt(isRf64 ? -1 : clipped(dataBytes));
    jassert(out.getDataSize() == headerBytes);
    return out.getMemoryBlock();
}

void WavOutput::write(const juce::AudioBuffer<float>& buffer, int start, int n)
{
    if (n <= 0)
        return;
    const auto sampleBytes = bytesPerSample();
    encoded.resize(static_cast<size_t>(n * channels * sampleBytes));
    auto* destination = encoded.data();
    for (int i = 0; i < n; ++i)
        for (int channel = 0; channel < channels; ++channel, destination += sampleBytes)
        {
            const auto sample = buffer.getSample(channel, start + i);
            if (bits == 32)
                putFloat(destination, sample);
            else
                putInteger(destination, sample, bits);
        }
    file.append(encoded.data(), encoded.size());
    frames += n;
    measured.add(buffer, start, n);
}

void WavOutput::finish()
{
    if ((file.size() & 1) != 0)
        file.append("", 1); // chunks end on an even byte
    const auto complete = header();
    file.overwrite(0, complete.getData(), complete.getSize());
    file.close();
    std::vector<char>().swap(encoded);
}
} // namespace trillix::render
