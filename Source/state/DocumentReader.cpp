#include "state/DocumentReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace tova::document
{
namespace
{
// The framework's binary XML envelope starts with this number, little-endian.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr int envelopeHeaderBytes = 8;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || juce::CharacterFunctions::isLetterOrDigit(static_cast<char>(byte)) || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

// Well-formed UTF-8 only: the shortest form of each character, no surrogate halves, nothing past
// U+10FFFF. The framework's own check lets an overlong form through (C1 AF for "o"), which its
// reader then spells one way and its writer another, so a stored state did not read back as
// itself.
bool isWellFormedUtf8(const unsigned char* bytes, size_t numBytes)
{
    const auto* const end = bytes + numBytes;

    while (bytes < end)
    {
        const auto lead = *bytes;
        int trailing = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead < 0x80)
            trailing = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            trailing = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            trailing = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            trailing = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        if (end - bytes <= trailing)
            return false; // cut short
        // Only the first continuation byte has narrower bounds; the others are all 80..BF.
        for (int i = 1; i <= trailing; ++i)
        {
            if (bytes[i] < low || bytes[i] > high)
                return false;
            low = 0x80;
            high = 0xbf;
        }
        bytes += trailing + 1;
    }
    return true;
}

// One forward pass over the markup. It accepts a strict subset of XML (what the framework's
// writer produces, plus comments, processing instructions and character data) and tracks the
// element depth exactly for that subset; anything outside it is refused rather than guessed at.
class ShapeScanner
{
public:
    ShapeScanner(const char* text, size_t numBytes)
        : p(text)
        , end(text + numBytes)
    {
    }

    bool scan()
    {
        int depth = 0;
        for (;;)
        {
            if (atEnd())
                return false; // the root never closed

            if (*p != '<')
            {
                if (!skipCharacterData(depth))
                    return false;
                continue;
            }

            if (startsWith("<!--"))
            {
                if (!skipPast(4, "-->"))
                    return false;
            }
            else if (startsWith("<?"))
            {
                // Inside an element the parser skips an instruction and then keeps rereading
                // the text after it without ever moving on.
                if (depth > 0 || !skipPast(2, "?>"))
                    return false;
            }
            else if (startsWith("<![CDATA["))
            {
                if (depth == 0 || !skipPast(9, "]]>"))
                    return false;
            }
            else if (startsWith("</"))
            {
                if (depth == 0 || !endTag())
                    return false;
                if (--depth == 0)
                    return true;
            }
            else
            {
                switch (startTag())
                {
                    case Tag::invalid:
                        return false;
                    case Tag::closedItself:
                        if (depth == 0)
                            return true;
                        break;
                    case Tag::opened:
                        if (++depth > maximumNesting)
                            return false;
                        break;
                }
            }
        }
    }

private:
    enum class Tag
    {
        invalid,
        opened,
        closedItself
    };

    bool atEnd() const { return p >= end; }

    bool startsWith(const char* prefix) const
    {
        const auto length = std::strlen(prefix);
        return static_cast<size_t>(end - p) >= length && std::memcmp(p, prefix, length) == 0;
    }

    bool skipPast(size_t openerLength, const char* terminator)
    {
        p += openerLength;
        const auto length = std::strlen(terminator);
        const auto* found = std::search(p, end, terminator, terminator + length);
        if (found == end)
            return false;
        p = found + length;
        return true;
    }

    void skipSpace()
    {
        while (!atEnd() && isSpace(*p))
            ++p;
    }

    bool name()
    {
        const auto* start = p;
        while (!atEnd() && isNameChar(*p))
            ++p;
        lastName = std::string_view(start, static_cast<size_t>(p - start));
        return p != start;
    }

    // The framework's value trees keep every copy of a repeated attribute but write back only
    // one, so a repeated value could change across a save and a restore.
    bool attributeNamesAreUnique()
    {
        std::sort(attributeNames.begin(), attributeNames.end());
        return std::adjacent_find(attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    int countWhile(bool (*accept)(char), int limit)
    {
        int n = 0;
        while (!atEnd() && n <= limit && accept(*p))
        {
            ++p;
            ++n;
        }
        return n;
    }

    // A predefined, named or numeric reference, always closed by a semicolon. Numbers are kept
    // within the lengths the parser reads, so it ends each reference where this scan does.
    bool reference()
    {
        ++p; // '&'
        int digits = 0;
        if (startsWith("#x") || startsWith("#X"))
        {
            p += 2;
            digits = countWhile(
                [](char c)
                { return juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(c)) >= 0; },
                8);
            if (digits > 8)
                return false;
        }
        else if (startsWith("#"))
        {
            ++p;
            digits = countWhile([](char c) { return c >= '0' && c <= '9'; }, 12);
            if (digits > 12)
                return false;
        }
        else
        {
            digits = countWhile([](char c) { return juce::CharacterFunctions::isLetter(c); }, 32);
        }
        if (digits == 0 || atEnd() || *p != ';')
            return false;
        ++p;
        return true;
    }

    bool skipCharacterData(int depth)
    {
        if (depth == 0)
        {
            if (!isSpace(*p))
                return false; // text outside the root element
            ++p;
            return true;
        }
        if (*p == '&')
            return reference();
        ++p;
        return true;
    }

    bool quotedValue()
    {
        if (atEnd() || (*p != '"' && *p != '\''))
            return false;
        const auto quote = *p++;
        while (!atEnd() && *p != quote)
        {
            if (*p == '<')
                return false;
            if (*p == '&')
            {
                if (!reference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
        if (atEnd())
            return false;
        ++p;
        return true;
    }

    Tag startTag()
    {
        ++p; // '<'
        if (!name())
            return Tag::invalid;

        attributeNames.clear();
        for (int attributes = 0;; ++attributes)
        {
            const auto* beforeSpace = p;
            skipSpace();
            if (startsWith("/>") || startsWith(">"))
            {
                const auto closedItself = startsWith("/>");
                p += closedItself ? 2 : 1;
                if (!attributeNamesAreUnique())
                    return Tag::invalid;
                return closedItself ? Tag::closedItself : Tag::opened;
            }
            if (p == beforeSpace || attributes >= maximumAttributesPerElement || !name())
                return Tag::invalid;
            attributeNames.push_back(lastName);
            skipSpace();
            if (!startsWith("="))
                return Tag::invalid;
            ++p;
            skipSpace();
            if (!quotedValue())
                return Tag::invalid;
        }
    }

    bool endTag()
    {
        p += 2; // "</"
        if (!name())
            return false;
        skipSpace();
        if (!startsWith(">"))
            return false;
        ++p;
        return true;
    }

    const char* p;
    const char* end;
    std::string_view lastName;
    std::vector<std::string_view> attributeNames;
};

// Sign, digits with at most one point (at least one digit), then an optional exponent of at most
// four digits: the framework's reader adds up longer exponents in an int until it overflows, and
// four digits already reach far past the float range. Checked by hand because the C library's
// number parsing follows the host's locale.
bool isDecimalNumber(const juce::String& text)
{
    auto p = text.getCharPointer();
    auto digits = [&p]
    {
        int n = 0;
        for (; juce::CharacterFunctions::isDigit(*p); ++p)
            ++n;
        return n;
    };

    if (*p == '+' || *p == '-')
        ++p;
    auto mantissaDigits = digits();
    if (*p == '.')
    {
        ++p;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        constexpr int maximumExponentDigits = 4;
        if (const auto exponentDigits = digits();
            exponentDigits == 0 || exponentDigits > maximumExponentDigits)
            return false;
    }
    return *p == 0;
}
} // namespace

std::optional<juce::String> decodeUtf8(const void* bytes, size_t numBytes)
{
    if (bytes == nullptr || numBytes == 0)
        return juce::String();

    const auto* text = static_cast<const char*>(bytes);
    if (const auto* zero = static_cast<const char*>(std::memchr(text, 0, numBytes)))
        numBytes = static_cast<size_t>(zero - text);

    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark(text))
    {
        text += 3;
        numBytes -= 3;
    }

    if (numBytes > static_cast<size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;

    const auto length = static_cast<int>(numBytes);
    if (!isWellFormedUtf8(reinterpret_cast<const unsigned char*>(text), numBytes))
        return std::nullopt;

    return juce::String::fromUTF8(text, length);
}

bool hasSafeShape(const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return ShapeScanner(utf8, std::strlen(utf8)).scan();
}

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    if (!hasSafeShape(text))
        return nullptr;
    return juce::parseXML(text);
}

std::unique_ptr<juce::XmlElement> unwrapBinary(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= envelopeHeaderBytes ||
        juce::ByteOrder::littleEndianInt(data) != binaryXmlMagic)
        return nullptr;

    const auto declaredLength =
        static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (declaredLength <= 0)
        return nullptr;

    // A length field larger than the data is cut to the data, as the framework's reader does.
    const auto available = std::min(sizeInBytes - envelopeHeaderBytes, declaredLength);
    const auto text =
        decodeUtf8(juce::addBytesToPointer(data, envelopeHeaderBytes), static_cast<size_t>(available));
    return text.has_value() ? parse(*text) : nullptr;
}

std::optional<float> finiteNumber(const juce::var& stored)
{
    if (stored.isString() && !isDecimalNumber(stored.toString().trim()))
        return std::nullopt;

    const auto number = static_cast<double>(stored);
    if (!std::isfinite(number))
        return std::nullopt;
    constexpr auto largest = static_cast<double>(std::numeric_limits<float>::max());
    return static_cast<float>(std::clamp(number, -largest, largest));
}
} // namespace tova::document
