/*
 * Decodes strict Base64 four characters at a time: each group's six-bit values are packed into 24
 * bits, and up to three bytes are taken from the top. Padding is counted only in the last group,
 * where it lowers the number of bytes written.
 */
#include "update/Base64.h"

#include <string>

namespace fennick::update
{
namespace
{
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::optional<juce::MemoryBlock> decodeBase64(const juce::String& text)
{
    // Its UTF-8 bytes: any byte outside ASCII is outside the alphabet anyway.
    const auto encoded = text.toStdString();
    const auto length = encoded.size();
    if (length % 4 != 0)
        return std::nullopt;

    // Two trailing "=" leave one byte in the last group, one "=" leaves two; an "=" anywhere else
    // reaches valueOf and is refused.
    const size_t padding = encoded.size() >= 2 && encoded.compare(length - 2, 2, "==") == 0 ? 2
                           : length >= 1 && encoded.back() == '='                           ? 1
                                                                                            : 0;
    juce::MemoryBlock decoded;
    decoded.ensureSize(length / 4 * 3);
    size_t written = 0;
    for (size_t group = 0; group < length; group += 4)
    {
        const auto meaningful = group + 4 == length ? 4 - padding : 4;
        std::uint32_t bits = 0;
        for (size_t i = 0; i < 4; ++i)
        {
            const auto value = i < meaningful ? valueOf(encoded[group + i]) : 0;
            if (value < 0)
                return std::nullopt;
            bits = (bits << 6) | static_cast<std::uint32_t>(value);
        }
        // The bits below the last whole byte must be zero, so every byte string has one spelling.
        const auto byteCount = meaningful - 1;
        // With "QR==" the group holds 12 data bits, byteCount is 1 and the low 16 bits must be
        // zero; R's low bit is set, so the text is refused, while "QQ==" passes.
        if ((bits & ((1u << (24 - 8 * byteCount)) - 1u)) != 0)
            return std::nullopt;
        for (size_t i = 0; i < byteCount; ++i)
            decoded[written++] = static_cast<char>((bits >> (16 - 8 * i)) & 0xffu);
    }
    // ensureSize only made room; setSize trims to the bytes actually written, e.g. 2 for a
    // four-character text ending in one "=".
    decoded.setSize(written);
    return decoded;
}
} // namespace fennick::update
