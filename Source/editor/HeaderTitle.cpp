/*
 * Lays out the header title by trying font sizes from largestSize down to smallestSize in
 * sizeSteps until the bold brand, a space, the regular subtitle and a 24 px margin fit in room. It
 * then places the two texts side by side in one 14 px row, and the wordmark's area above them when
 * a width is given.
 */
#include "editor/HeaderTitle.h"

#include "ui/base/Palette.h"

#include <cmath>

namespace headertitle
{
vaziv::Layout layout(const vaziv::Fonts& fonts, const juce::String& brand, const juce::String& subtitle,
                     std::optional<float> wordmarkWidth)
{
    constexpr float kerning = 0.1f;
    constexpr float left = 24.0f;
    constexpr float top = 21.0f;
    constexpr float height = 14.0f;

    // Width of the whole title at one size: the bold brand with its trailing space, the regular
    // subtitle, plus 24 px of margin.
    const auto widthAt = [&](float size)
    {
        return fonts.get(true, size, kerning).getStringWidthFloat(brand + " ") +
               fonts.get(false, size, kerning).getStringWidthFloat(subtitle) + 24.0f;
    };
    // From 9.5 in 0.25 steps, clamped at 7.5: a title that first fits at 8.75 takes five steps. A
    // title still too wide at 7.5 is laid out at 7.5 anyway.
    float size = largestSize;
    while (size > smallestSize && widthAt(size) > room)
        size = std::max(size - sizeStep, smallestSize);

    const auto bold = fonts.get(true, size, kerning);
    const auto regular = fonts.get(false, size, kerning);
    // Rounded up and one pixel added, so the brand's box is never narrower than its measured text.
    const float brandWidth = std::ceil(bold.getStringWidthFloat(brand)) + 1.0f;
    const float subtitleX = left + brandWidth + regular.getStringWidthFloat(" ");
    const auto& palette = vaziv::Palette::get();

    vaziv::Layout result;
    result.texts.push_back(
        {brand, bold, {left, top, brandWidth, height}, juce::Justification::centredLeft, palette.text});
    // The subtitle's box runs from subtitleX to room, so its right edge is the title's limit.
    result.texts.push_back({subtitle,
                            regular,
                            {subtitleX, top, room - subtitleX, height},
                            juce::Justification::centredLeft,
                            palette.textDim});
    // Ten pixels high at x = left, y = 8; Content::paint draws the wordmark into the first shape.
    if (wordmarkWidth)
        result.shapes.push_back({{left, 8.0f, *wordmarkWidth, 10.0f}, false});
    return result;
}
} // namespace headertitle
