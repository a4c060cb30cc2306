/*
 * Checks headertitle::layout, which sets a brand and a subtitle on one line starting at x 24 and
 * picks their font size. widthAt works out the line width on its own from the same embedded fonts.
 * The tests use it to check that the chosen size ends at or before the right edge at 234, and that
 * a quarter point larger would not fit. A layout returns text items, brand first and subtitle
 * second, plus shape items; passing a wordmark width adds one shape above the text.
 */
#include "editor/HeaderTitle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Made on first use: the framework must be running before a typeface is loaded.
const vaziv::Fonts& fonts()
{
    static const auto pair = vaziv::Fonts::embedded();
    return pair;
}

// Right edge of the whole line at a size: the bold brand with a trailing space, then the regular
// subtitle, plus 24 for the left margin, so the sum can be compared directly with 234.
float widthAt(float size, const juce::String& brand, const juce::String& subtitle)
{
    return fonts().get(true, size, 0.1f).getStringWidthFloat(brand + " ") +
           fonts().get(false, size, 0.1f).getStringWidthFloat(subtitle) + 24.0f;
}

TEST(HeaderTitle, TheProductsTitleAtTheLargestSizeThatFits)
{
    const auto title = headertitle::layout(fonts(), "TRILLIX", "8-BIT EFFECT", std::nullopt);
    ASSERT_EQ(title.texts.size(), 2u);
    EXPECT_TRUE(title.shapes.empty()) << "no wordmark, no shape";
    const float size = title.texts[0].font.getHeight();
    EXPECT_LE(widthAt(size, "TRILLIX", "8-BIT EFFECT"), 234.0f);
    // 9.5 is the largest size, so at 9.5 there is no larger step to try.
    if (size < 9.5f)
    {
        EXPECT_GT(widthAt(size + 0.25f, "TRILLIX", "8-BIT EFFECT"), 234.0f) << "shrank more than needed";
    }

    const auto& brand = title.texts[0];
    const auto& subtitle = title.texts[1];
    const float brandWidth = std::ceil(fonts().get(true, size, 0.1f).getStringWidthFloat("TRILLIX")) + 1.0f;
    // The brand box is its ink width rounded up plus one point, 14 high at y 21; a width of 60.3
    // gives a box 62 wide.
    EXPECT_EQ(brand.area, juce::Rectangle<float>(24.0f, 21.0f, brandWidth, 14.0f));
    const float space = fonts().get(false, size, 0.1f).getStringWidthFloat(" ");
    // The subtitle starts after the brand box and one regular-weight space, and its box is
    // stretched to end exactly at 234.
    EXPECT_FLOAT_EQ(subtitle.area.getX(), 24.0f + brandWidth + space);
    EXPECT_FLOAT_EQ(subtitle.area.getRight(), 234.0f);
    EXPECT_EQ(brand.colour, juce::Colour(0xFFF4F4F4));
    EXPECT_EQ(subtitle.colour, juce::Colour(0xFFA9ABB0));
    EXPECT_EQ(brand.justification, juce::Justification::centredLeft);
}

TEST(HeaderTitle, AVeryWideBrandShrinksInQuarterStepsDownToSevenAndAHalf)
{
    const auto wide = juce::String::repeatedString("TRILLIX ", 10).trim();
    EXPECT_FLOAT_EQ(
        headertitle::layout(fonts(), wide, "8-BIT EFFECT", std::nullopt).texts[0].font.getHeight(), 7.5f);

    // Brands of growing width: each lands on the largest quarter step from 9.5 that fits, or on 7.5.
    int shrunk = 0;
    for (int letters = 7; letters <= 40; ++letters)
    {
        const auto brand = juce::String("TRILLIXEIGHTBITEFFECTCONSOLEVOICECRUNCHY").substring(0, letters);
        const float size =
            headertitle::layout(fonts(), brand, "8-BIT EFFECT", std::nullopt).texts[0].font.getHeight();
        EXPECT_FLOAT_EQ(std::fmod(9.5f - size, 0.25f), 0.0f) << brand;
        EXPECT_GE(size, 7.5f);
        EXPECT_LE(size, 9.5f);
        if (size > 7.5f)
        {
            EXPECT_LE(widthAt(size, brand, "8-BIT EFFECT"), 234.0f) << brand;
        }
        if (size < 9.5f)
        {
            ++shrunk;
            EXPECT_GT(widthAt(size + 0.25f, brand, "8-BIT EFFECT"), 234.0f) << brand << " shrank too far";
        }
    }
    EXPECT_GT(shrunk, 3) << "the brands were not wide enough to test the shrinking";
}

TEST(HeaderTitle, TheWordmarkTakesItsPlaceAboveTheTitle)
{
    const auto title = headertitle::layout(fonts(), "TRILLIX", "8-BIT EFFECT", 97.7f);
    ASSERT_EQ(title.shapes.size(), 1u);
    EXPECT_EQ(title.shapes[0].area, juce::Rectangle<float>(24.0f, 8.0f, 97.7f, 10.0f));
    EXPECT_FALSE(title.shapes[0].round);
}
} // namespace
