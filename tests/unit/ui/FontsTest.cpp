/*
 * Checks the embedded DM Sans pair loaded by Fonts::embedded and KitFonts::embedded, and how get
 * builds a font from a style, a height and an optional kerning. Default-constructed font sets hold
 * null typefaces yet still give fonts of the asked style from the platform sans serif.
 * Palette::get hands out one shared instance holding the editor colours.
 */
#include "ui/base/Fonts.h"
#include "ui/base/Palette.h"
#include "ui/sparkkit/Basics.h"

#include <gtest/gtest.h>

namespace
{
TEST(Fonts, EmbeddedPairIsDmSansRegularAndBold)
{
    const auto fonts = vaziv::Fonts::embedded();
    ASSERT_NE(fonts.regular, nullptr);
    ASSERT_NE(fonts.bold, nullptr);
    EXPECT_EQ(fonts.regular->getName(), "DM Sans");
    EXPECT_EQ(fonts.bold->getName(), "DM Sans");
    EXPECT_EQ(fonts.regular->getStyle(), "Regular");
    EXPECT_EQ(fonts.bold->getStyle(), "Bold");

    const auto kit = sparkkit::KitFonts::embedded();
    ASSERT_NE(kit.bold, nullptr);
    EXPECT_EQ(kit.bold->getStyle(), "Bold");
}

TEST(Fonts, GetAppliesHeightAndOnlyNonZeroKerning)
{
    const auto fonts = vaziv::Fonts::embedded();
    // Leaving out the kerning argument keeps the extra kerning factor at 0.
    const auto plain = fonts.get(false, 13.0f);
    EXPECT_FLOAT_EQ(plain.getHeight(), 13.0f);
    EXPECT_FLOAT_EQ(plain.getExtraKerningFactor(), 0.0f);
    EXPECT_EQ(plain.getTypefaceName(), "DM Sans");

    const auto spaced = fonts.get(true, 11.0f, 0.16f);
    EXPECT_FLOAT_EQ(spaced.getExtraKerningFactor(), 0.16f);
    // Bold DM Sans is wider than regular DM Sans for the same text: the right typeface was picked.
    EXPECT_GT(fonts.get(true, 20.0f).getStringWidthFloat("ENGAGE"),
              fonts.get(false, 20.0f).getStringWidthFloat("ENGAGE"));
    // Extra kerning widens the text by about kerning x height per glyph.
    const float widened = fonts.get(true, 20.0f, 0.1f).getStringWidthFloat("ENGAGE") -
                          fonts.get(true, 20.0f).getStringWidthFloat("ENGAGE");
    // "ENGAGE" has 6 glyphs, so 0.1 × 20 px adds 2 px each, about 12 px in all, within 0.5 px.
    EXPECT_NEAR(widened, 6 * 0.1f * 20.0f, 0.5f);
}

TEST(Fonts, EmptyHandlesFallBackToDefaultFontsOfTheAskedStyle)
{
    // Both typeface handles are null here, yet get still honours the height, the kerning and
    // boldness by falling back to the default sans serif font.
    const vaziv::Fonts missing;
    const auto bold = missing.get(true, 12.0f, 0.1f);
    EXPECT_TRUE(bold.isBold());
    EXPECT_FLOAT_EQ(bold.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ(bold.getExtraKerningFactor(), 0.1f);
    EXPECT_EQ(bold.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FALSE(missing.get(false, 9.0f).isBold());

    const sparkkit::KitFonts kitMissing;
    EXPECT_TRUE(kitMissing.get(true, 10.0f).isBold());
    EXPECT_FALSE(kitMissing.get(false, 10.0f).isBold());
}

TEST(Fonts, UnknownResourceNameGivesAnEmptyHandle)
{
    // Only known embedded resource names resolve. An unknown file name yields nullptr rather than
    // some other face.
    EXPECT_EQ(vaziv::embeddedTypeface("DMSans-Italic.ttf"), nullptr);
}

TEST(Palette, HoldsTheTwelveEditorColours)
{
    const auto& p = vaziv::Palette::get();
    const std::pair<juce::Colour, juce::uint32> expected[] = {
        {p.background, 0xFF000000u},  {p.surface, 0xFF1B1B1Du},   {p.surfaceHover, 0xFF2A2A2Eu},
        {p.edge, 0xFF2E2E33u},        {p.text, 0xFFF4F4F4u},      {p.textDim, 0xFFA9ABB0u},
        {p.textOnLight, 0xFF000000u}, {p.accent, 0xFF39E07Au},    {p.amber, 0xFFFFB020u},
        {p.panel, 0xFF121214u},       {p.panelEdge, 0xFF34353Au}, {p.highlight, 0xFF2A2B30u},
    };
    for (const auto& [colour, argb] : expected)
        EXPECT_EQ(colour.getARGB(), argb);
    // Comparing addresses shows that get returns the same instance on every call.
    EXPECT_EQ(&p, &vaziv::Palette::get());
}
} // namespace
