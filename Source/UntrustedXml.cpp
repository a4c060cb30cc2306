/*
 * Checks outside XML text in three stages before the framework's parser sees it. The text is cut
 * at its first zero byte and held to an int-sized length, then scanned for strict UTF-8, then
 * walked once by PlainXmlReader, which accepts only the plain structure the header describes and
 * tracks open elements in a list instead of recursing. Only text that passes both scans goes to
 * juce::parseXML. readStateChunkXml unwraps the framework's binary envelope first and then hands
 * the text to the same path.
 */
#include "UntrustedXml.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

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
    // Count of continuation bytes after the lead, or -1 when the byte cannot start a sequence; a
    // zero byte gets -1, so zeros are refused.
    int following;
    // Bounds for the first continuation byte only; later ones need just the 10xxxxxx pattern. For
    // example, E0 9F is refused because 0x9F is below 0xA0, which rules out an overlong three-byte
    // form.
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

bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' || c == ':';
}

bool isNameChar(char c)
{
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Walks a document once, front to back, without recursion: the open elements are a list.
class PlainXmlReader
{
public:
    // A negative limit is clamped to 0, so any open element then fails the depth check in
    // startTag.
    PlainXmlReader(std::string_view textToRead, int nestingLimit)
        : text(textToRead)
        , limit(static_cast<std::size_t>(std::max(nestingLimit, 0)))
    {
    }

    bool read()
    {
        skipSpace();
        // An unterminated declaration fails the whole read rather than being skipped.
        if (startsWith("<?xml") && !skipPast("?>"))
            return false;
        skipSpaceAndComments();
        // A doctype, a second declaration or an unterminated comment (pos is left on its "<!--")
        // all end the read here.
        if (!startsWith("<") || startsWith("<!") || startsWith("<?"))
            return false;

        // Each pass reads one start tag and then everything up to the next one. The document is
        // accepted as soon as the root closes, so trailing text is never scanned.
        for (;;)
        {
            if (!startTag())
                return false;
            if (openElements.empty())
                return true;
            if (!contentUpToNextStartTag())
                return false;
            if (openElements.empty())
                return true;
        }
    }

private:
    bool startsWith(std::string_view prefix) const { return text.compare(pos, prefix.size(), prefix) == 0; }

    bool skipPast(std::string_view end)
    {
        const auto found = text.find(end, pos);
        if (found == std::string_view::npos)
            return false;
        pos = found + end.size();
        return true;
    }

    void skipSpace()
    {
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
    }

    void skipSpaceAndComments()
    {
        for (skipSpace(); startsWith("<!--") && skipPast("-->"); skipSpace())
        {
        }
    }

    // Returns an empty view, without moving pos, when the current character cannot begin a name;
    // callers treat empty as failure.
    std::string_view name()
    {
        const auto start = pos;
        if (pos < text.size() && isNameStart(text[pos]))
            while (++pos < text.size() && isNameChar(text[pos]))
            {
            }
        return text.substr(start, pos - start);
    }

    // After '&': one of the five named entities or a character reference, then ';'.
    bool reference()
    {
        ++pos;
        for (const auto* named : {"amp;", "lt;", "gt;", "quot;", "apos;"})
            if (startsWith(named))
            {
                pos += std::strlen(named);
                return true;
            }
        if (!startsWith("#"))
            return false;

        const bool hex = startsWith("#x");
        pos += hex ? 2 : 1;
        // Digit caps keep value within a long; an extra digit stops the loop short of ';', so the
        // check below fails.
        const int maxDigits = hex ? 6 : 7; // enough for U+10FFFF
        long value = 0;
        int digits = 0;
        for (; pos < text.size() && text[pos] != ';' && digits < maxDigits; ++pos, ++digits)
        {
            const auto digit =
                juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(text[pos]));
            if (digit < 0 || (!hex && digit > 9))
                return false;
            value = value * (hex ? 16 : 10) + digit;
        }
        // "&#x41;" gives 65 from two digits and passes, while "&#1114112;" gives 0x110000 and
        // fails, as do zero and surrogate values.
        const bool isCharacter = value > 0 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
        if (digits == 0 || !isCharacter || !startsWith(";"))
            return false;
        ++pos;
        return true;
    }

    // Text up to the next '<', or to the quote that closes an attribute value.
    bool characters(char end)
    {
        while (pos < text.size() && text[pos] != end && text[pos] != '<')
        {
            if (text[pos] != '&')
                ++pos;
            else if (!reference())
                return false;
        }
        // Running off the end of the text is a failure: both an attribute value and element
        // content must be followed by more markup.
        return pos < text.size();
    }

    // A name may appear once per element: the framework's value trees keep every copy but
    // write back only one, so a duplicate would change its value across a save and restore.
    bool namesAreUnique()
    {
        std::sort(attributeNames.begin(), attributeNames.end());
        return std::adjacent_find(attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    bool attributes(bool& selfClosing)
    {
        attributeNames.clear();
        for (;;)
        {
            const auto before = pos;
            skipSpace();
            if (startsWith("/>") || startsWith(">"))
            {
                selfClosing = startsWith("/>");
                pos += selfClosing ? 2 : 1;
                return namesAreUnique();
            }
            // No whitespace was skipped, so either attributes run together or a character such as
            // '=' follows the tag name directly; both are refused.
            if (pos == before)
                return false;
            attributeNames.push_back(name());
            if (attributeNames.back().empty())
                return false;
            skipSpace();
            if (!startsWith("="))
                return false;
            ++pos;
            skipSpace();
            if (!startsWith("\"") && !startsWith("'"))
                return false;
            const auto quote = text[pos++];
            // characters stops at either the quote or '<', so this check refuses a raw '<' inside
            // an attribute value.
            if (!characters(quote) || text[pos] != quote)
                return false;
            ++pos;
        }
    }

    bool startTag()
    {
        ++pos; // '<'
        const auto tagName = name();
        bool selfClosing = false;
        if (tagName.empty() || !attributes(selfClosing))
            return false;
        if (!selfClosing)
            openElements.push_back(tagName);
        // Only non-self-closing elements count toward depth. With the default limit of 256, a
        // 257th nested open element fails here.
        return openElements.size() <= limit;
    }

    bool endTag()
    {
        pos += 2; // "</"
        // The loop in contentUpToNextStartTag calls this only while an element is open, so back()
        // has an element to compare against.
        if (name() != openElements.back())
            return false;
        skipSpace();
        if (!startsWith(">"))
            return false;
        ++pos;
        openElements.pop_back();
        return true;
    }

    // Reads text, comments, CDATA and end tags until the next start tag or the root's end.
    bool contentUpToNextStartTag()
    {
        // On success, pos rests on a '<' that begins a start tag, or the root has closed and the
        // list is empty.
        while (!openElements.empty())
        {
            if (!characters('<'))
                return false;
            if (startsWith("</"))
            {
                if (!endTag())
                    return false;
            }
            else if (startsWith("<!--"))
            {
                if (!skipPast("-->"))
                    return false;
            }
            else if (startsWith("<![CDATA["))
            {
                if (!skipPast("]]>"))
                    return false;
            }
            else
                return !startsWith("<!") && !startsWith("<?");
        }
        return true;
    }

    std::string_view text;
    std::size_t limit;
    std::size_t pos = 0;
    std::vector<std::string_view> openElements;
    std::vector<std::string_view> attributeNames;
};
} // namespace

bool isCleanUtf8(const char* text, std::size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < numBytes;)
    {
        const auto lead = describeLead(bytes[i]);
        // Written as numBytes - i - 1 so nothing can overflow, since i < numBytes. This refuses a
        // sequence cut short by the end of the text before any of its bytes are read.
        if (lead.following < 0 || numBytes - i - 1 < static_cast<std::size_t>(lead.following))
            return false;
        if (lead.following > 0 && (bytes[i + 1] < lead.low || bytes[i + 1] > lead.high))
            return false;
        for (int k = 2; k <= lead.following; ++k)
            if (!isContinuation(bytes[i + static_cast<std::size_t>(k)]))
                return false;
        // For E2 82 AC, the lead gives 2, 0x82 lies within 80..BF, 0xAC is a continuation byte,
        // and i advances by 3.
        i += static_cast<std::size_t>(lead.following) + 1;
    }
    return true;
}

bool isPlainXml(const char* text, std::size_t numBytes, int nestingLimit)
{
    return PlainXmlReader(std::string_view(text, numBytes), nestingLimit).read();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml(const char* text, std::size_t numBytes)
{
    // The framework's strings end at a zero byte, and so does the text its parser sees.
    if (const auto* zero = static_cast<const char*>(std::memchr(text, 0, numBytes)))
        numBytes = static_cast<std::size_t>(zero - text);

    // Text that is empty after the cut, or longer than an int can hold, cannot be passed to
    // juce::String::fromUTF8 as an int count.
    if (numBytes == 0 || numBytes > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    if (!isCleanUtf8(text, numBytes) || !isPlainXml(text, numBytes))
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(text, static_cast<int>(numBytes)));
}

std::unique_ptr<juce::XmlElement> readStateChunkXml(const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;
    constexpr int headerSize = 8;
    // The chunk must be longer than its 8-byte header of a four-byte magic number and a four-byte
    // length, so at least one byte of text is present.
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt(data) != magic)
        return nullptr;

    // The length field is read as the framework reads it: as a signed count, so that 0 and
    // anything above the largest int give nothing, and limited to the bytes present.
    const auto* bytes = static_cast<const char*>(data);
    const auto declared = juce::ByteOrder::littleEndianInt(bytes + 4);
    // Treating declared as a signed count, a high bit makes it negative, and zero gives no text;
    // both yield nothing.
    if (declared == 0 || declared > static_cast<juce::uint32>(std::numeric_limits<int>::max()))
        return nullptr;
    const auto available = static_cast<juce::uint32>(sizeInBytes - headerSize);
    // The declared length is capped by the bytes actually present. With sizeInBytes 100 and a
    // declared 500, only 92 bytes are parsed.
    return parseUntrustedXml(bytes + headerSize, std::min(declared, available));
}
} // namespace tova
