#include "update/Json.h"

namespace fennick::update
{
namespace
{
bool nestsWithinLimit(const juce::String& text)
{
    int depth = 0;
    auto inString = false;
    auto escaped = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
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
    if (!nestsWithinLimit(text))
        return {};
    juce::var parsed;
    if (juce::JSON::parse(text, parsed).failed())
        return {};
    return parsed;
}
} // namespace fennick::update
