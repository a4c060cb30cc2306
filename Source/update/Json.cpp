#include "update/Json.h"

namespace fennick::update
{
namespace
{
// JUCE's parser reads a number's whole part into a 64-bit integer and its exponent into a 32-bit
// one, and more digits than those hold overflow them (undefined behaviour); no manifest has a
// number that long, so such text is refused before the parser sees it. After a minus sign it
// reads on as a number whatever follows (the quote of `- "000..."` counts as a digit, and the
// zeros in the text after it overflow), so a minus must be followed by a digit, as JSON asks.
constexpr int mostWholeDigits = 18;
constexpr int mostExponentDigits = 4;

// The part of a number the scan is in, outside strings.
enum class NumberPart
{
    none,
    whole,
    fraction,
    exponent
};

bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

bool withinParserLimits(const juce::String& text)
{
    int depth = 0;
    auto inString = false;
    auto escaped = false;
    auto afterMinus = false;
    auto part = NumberPart::none;
    int digits = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (afterMinus && !isDigit(c))
            return false;
        afterMinus = false;

        if (!inString)
        {
            if (isDigit(c))
            {
                if (part == NumberPart::none)
                {
                    part = NumberPart::whole;
                    digits = 0;
                }
                ++digits;
                if ((part == NumberPart::whole && digits > mostWholeDigits) ||
                    (part == NumberPart::exponent && digits > mostExponentDigits))
                    return false;
                continue;
            }
            if (part == NumberPart::whole && c == '.')
            {
                part = NumberPart::fraction;
                continue;
            }
            if ((part == NumberPart::whole || part == NumberPart::fraction) && (c == 'e' || c == 'E'))
            {
                part = NumberPart::exponent;
                digits = 0;
                continue;
            }
            if (part == NumberPart::exponent && digits == 0 && (c == '+' || c == '-'))
                continue; // the exponent's sign
        }
        part = NumberPart::none;

        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '-')
            afterMinus = true;
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maximumJsonNesting)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}
} // namespace

juce::var parseJson(const juce::String& text)
{
    if (!withinParserLimits(text))
        return {};
    juce::var parsed;
    if (juce::JSON::parse(text, parsed).failed())
        return {};
    return parsed;
}
} // namespace fennick::update
