#pragma once

#include <juce_core/juce_core.h>

namespace fennick::update
{
// The framework's JSON parser descends recursively, so text from the network is only handed to
// it once a forward scan has shown that its arrays and objects nest at most this deep.
inline constexpr int maximumJsonNesting = 32;

// The parsed value, or void when the text is not JSON or nests too deep.
juce::var parseJson(const juce::String& text);
} // namespace fennick::update
