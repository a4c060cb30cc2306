#include "UntrustedXml.h"

#include <cstring>
#include <limits>
#include <string_view>

namespace tova
{
namespace
{
constexpr bool isContinuation(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

// How many bytes follow a lead byte, and the range the first of them must lie in to rule out
// overlong forms, surrogates and code points above U+10FFFF. -1 for a byte that cannot lead.
struct Lead
{
    int following;
    unsigned char low = 0x80, high = 0xbf;
};

Lead describeLead(unsigned char byte)
{
    if (byte >= 0x01 && byte <= 0x7f)
        return {0};
    if (byte >= 0xc2 && byte <= 0xdf)
        return {1};
    if (byte == 0xe0)
        return {2, 0xa0, 0xbf};
    if (byte == 0xed)
        return {2, 0x80, 0x9f};
    if (byte >= 0xe1 && byte <= 0xef)
        return {2};
    if (byte == 0xf0)
        return {3, 0x90, 0xbf};
    if (byte >= 0xf1 && byte <= 0xf3)
        return {3};
    if (byte == 0xf4)
        return {3, 0x80, 0x8f};
    return {-1};
}

std::size_t skipPast(std::string_view text, std::size_t from, std::string_view end)
{
    const auto found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

// Finds the end of a start tag whose name begins at `from`; '>' inside quoted values does not count.
std::size_t endOfStartTag(std::string_view text, std::size_t from, bool& selfClosing)
{
    for (auto i = from; i < text.size(); ++i)
    {
        const auto c = text[i];
        if (c == '"' || c == '\'')
        {
            const auto closing = text.find(c, i + 1);
            if (closing == std::string_view::npos)
                break;
            i = closing;
        }
        else if (c == '>')
        {
            selfClosing = text[i - 1] == '/';
            return i + 1;
        }
    }
    selfClosing = false;
    return text.size();
}
} // namespace

bool isCleanUtf8(const char* text, std::size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < numBytes;)
    {
        const auto lead = describeLead(bytes[i]);
        if (lead.following < 0 || numBytes - i - 1 < static_cast<std::size_t>(lead.following))
            return false;
        if (lead.following > 0 && (bytes[i + 1] < lead.low || bytes[i + 1] > lead.high))
            return false;
        for (int k = 2; k <= lead.following; ++k)
            if (!isContinuation(bytes[i + static_cast<std::size_t>(k)]))
                return false;
        i += static_cast<std::size_t>(lead.following) + 1;
    }
    return true;
}

bool nestsDeeperThan(const char* text, std::size_t numBytes, int limit)
{
    const std::string_view xml(text, numBytes);
    const auto startsAt = [&xml](std::size_t at, std::string_view prefix)
    { return xml.compare(at, prefix.size(), prefix) == 0; };

    int depth = 0;
    for (auto i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i))
    {
        if (startsAt(i, "<!--"))
            i = skipPast(xml, i + 4, "-->");
        else if (startsAt(i, "<![CDATA["))
            i = skipPast(xml, i + 9, "]]>");
        else if (startsAt(i, "<?"))
            i = skipPast(xml, i + 2, "?>");
        else if (startsAt(i, "<!"))
            i = skipPast(xml, i + 2, ">");
        else if (startsAt(i, "</"))
        {
            --depth;
            i = skipPast(xml, i + 2, ">");
        }
        else
        {
            if (++depth > limit)
                return true;
            bool selfClosing = false;
            i = endOfStartTag(xml, i + 1, selfClosing);
            if (selfClosing)
                --depth;
        }
    }
    return false;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml(const char* text, std::size_t numBytes)
{
    // The framework's strings end at a zero byte, and so does the text its parser sees.
    if (const auto* zero = static_cast<const char*>(std::memchr(text, 0, numBytes)))
        numBytes = static_cast<std::size_t>(zero - text);

    if (numBytes == 0 || numBytes > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    if (!isCleanUtf8(text, numBytes) || nestsDeeperThan(text, numBytes, maxXmlNesting))
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(text, static_cast<int>(numBytes)));
}

std::unique_ptr<juce::XmlElement> readStateChunkXml(const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;
    constexpr int headerSize = 8;
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt(data) != magic)
        return nullptr;

    // The length field is read as the framework reads it: as a signed count, so that 0 and
    // anything above the largest int give nothing, and limited to the bytes present.
    const auto* bytes = static_cast<const char*>(data);
    const auto declared = juce::ByteOrder::littleEndianInt(bytes + 4);
    if (declared == 0 || declared > static_cast<juce::uint32>(std::numeric_limits<int>::max()))
        return nullptr;
    const auto available = static_cast<juce::uint32>(sizeInBytes - headerSize);
    return parseUntrustedXml(bytes + headerSize, std::min(declared, available));
}
} // namespace tova
