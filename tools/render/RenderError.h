#pragma once

#include <juce_core/juce_core.h>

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

// The name of a file or option as the messages quote it.
inline juce::String quoted(const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace trillix::render
