#pragma once

#include "ui/base/Fonts.h"
#include "ui/base/Layout.h"

#include <optional>

// The title at the left of the editor's header: the brand word in bold and the subtitle in
// regular, shrunk together until both fit the title's room, over the maker's wordmark.
namespace headertitle
{
inline constexpr float room = 234.0f;
inline constexpr float largestSize = 9.5f;
inline constexpr float smallestSize = 7.5f;
inline constexpr float sizeStep = 0.25f;

// wordmarkWidth: the wordmark's width at 10 px high, when there is a wordmark.
vaziv::Layout layout(const vaziv::Fonts& fonts, const juce::String& brand, const juce::String& subtitle,
                     std::optional<float> wordmarkWidth);
} // namespace headertitle
