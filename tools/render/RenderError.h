#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <stdexcept>

namespace trillix::render
{
// A failure the user can act on, carried up to main() as the one sentence it prints.
class RenderError : public std::runtime_error
{
public:
    explicit RenderError(const juce::String& sentence)
        : std::runtime_error(sentence.toStdString())
    {
    }
};

// The name of a file or option as the messages quote it. Control characters (a newline in a
// file name) are written as \xNN, so every message stays on one line.
inline juce::String quoted(const juce::String& text)
{
    juce::String shown;
    for (auto c = text.getCharPointer(); !c.isEmpty(); ++c)
    {
        const auto character = *c;
        if (character < 0x20 || character == 0x7f)
            shown << "\\x" << juce::String::toHexString(static_cast<int>(character)).paddedLeft('0', 2);
        else
            shown << juce::String::charToString(character);
    }
    return "\"" + shown + "\"";
}

// The system's own words for an error number, to fit inside a sentence: "no space left on device".
inline juce::String systemReason(int errorNumber)
{
    const juce::String text(std::strerror(errorNumber));
    return text.substring(0, 1).toLowerCase() + text.substring(1);
}
} // namespace trillix::render
