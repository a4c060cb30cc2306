#include "update/Json.h"

namespace fennick::update
{
namespace
{
// JUCE's parser reads a number's whole part into a 64-bit integer before it looks for a
// fraction or an exponent, and more than 18 digits overflow it (undefined behaviour); no
// manifest has a number that long, so such text is refused before the parser sees it. After a
// minus sign it reads on as a number whatever follows (the quote of `- "000..."` counts as a
// digit, and the zeros in the text after it overflow), so a minus must be followed by a digit,
// as JSON asks anyway.
constexpr int mostWholeDigits = 18;

bool withinParserLimits(const juce::String& text)
{
    int depth = 0;
    auto inString = false;
    auto escaped = false;
    int wholeDigits = 0;
    auto pastWholePart = false;
    auto afterMinus = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        const auto isDigit = c >= '0' && c <= '9';
        if (afterMinus && !isDigit)
            return false;
        afterMinus = !inString && c == '-';
        if (!inString && isDigit)
        {
            if (!pastWholePart && ++wholeDigits > mostWholeDigits)
                return false;
            continue;
        }
        if (!inString && wholeDigits > 0 && (c == '.' || c == 'e' || c == 'E'))
        {
            pastWholePart = true;
            continue;
        }
        wholeDigits = 0;
        pastWholePart = false;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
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
