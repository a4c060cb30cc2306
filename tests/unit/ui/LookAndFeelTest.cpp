/*
 * Tests for the plugin's look-and-feel: popup-menu sizes that follow a scale field, which dialog
 * buttons count as primary, tooltip layout and placement, the font given to labels, palette
 * colours and mouse cursors, and how a disabled menu item is painted. Each test makes its own
 * instance from the embedded fonts, and the menu test sets scale directly before each call.
 */
#include "ui/vaziv/LookAndFeel.h"
#include "ui/base/Palette.h"

#include <gtest/gtest.h>

namespace
{
vaziv::LookAndFeel makeLookAndFeel()
{
    return vaziv::LookAndFeel(vaziv::Fonts::embedded());
}

TEST(LookAndFeel, MenuMetricsScaleWithTheEditor)
{
    auto lf = makeLookAndFeel();
    struct Case
    {
        float scale;
        int border, itemHeight, separatorHeight, headerHeight;
    };
    // round(6 s), round(28 s), round(9 s), round(24 s 2/3), halves away from zero.
    const Case cases[] = {
        {0.75f, 5, 21, 7, 12},
        {1.0f, 6, 28, 9, 16},
        {1.5f, 9, 42, 14, 24},
    };
    for (const auto& c : cases)
    {
        lf.scale = c.scale;
        EXPECT_EQ(lf.getPopupMenuBorderSize(), c.border) << c.scale;
        int w = 0, h = 0;
        // Called with a third argument of 0, the item height follows the scale.
        lf.getIdealPopupMenuItemSize("Cartridge Hero", false, 0, w, h);
        EXPECT_EQ(h, c.itemHeight) << c.scale;
        // 70 s plus the text in bold 15 s.
        const juce::Font bold(vaziv::Fonts::embedded().bold);
        const float textWidth = bold.withHeight(15.0f * c.scale).getStringWidthFloat("Cartridge Hero");
        // The width is a whole number, so it may differ from the fractional sum by up to half a
        // pixel.
        EXPECT_NEAR(w, 70.0f * c.scale + textWidth, 0.51f) << c.scale;

        lf.getIdealPopupMenuItemSize("", true, 0, w, h);
        // A separator is always 50 px wide, whatever the scale.
        EXPECT_EQ(w, 50);
        EXPECT_EQ(h, c.separatorHeight) << c.scale;
        // With -1 as the third argument, the item is given the header height.
        lf.getIdealPopupMenuItemSize("Factory", false, -1, w, h);
        EXPECT_EQ(h, c.headerHeight) << c.scale;
        EXPECT_FLOAT_EQ(lf.getPopupMenuFont().getHeight(), 15.0f * c.scale);
    }
}

TEST(LookAndFeel, PrimaryDialogButtons)
{
    struct Case
    {
        const char* text;
        const char* id;
        bool toggled;
        bool primary;
    };
    // "OK" and "Save" are primary by their text, "Delete" by its component ID, and "Keep" by being
    // toggled; "ok" shows that the text match is case-sensitive.
    const Case cases[] = {
        {"OK", "", false, true},      {"Save", "", false, true},
        {"Cancel", "", false, false}, {"Delete", "primary", false, true},
        {"Keep", "", true, true},     {"ok", "", false, false},
    };
    for (const auto& c : cases)
    {
        juce::TextButton button(c.text);
        button.setComponentID(c.id);
        button.setToggleState(c.toggled, juce::dontSendNotification);
        EXPECT_EQ(vaziv::LookAndFeel::isPrimary(button), c.primary) << c.text;
    }
}

TEST(LookAndFeel, TooltipTitleBoldAndDescriptionDimWrappedAt320)
{
    const auto lf = makeLookAndFeel();
    const auto& p = vaziv::Palette::get();
    const juce::String body =
        "Blends your sound into a square-wave chip voice that plays the melody it hears and "
        "follows your loudness.";
    // The text up to the first line break is the title, in bold 14 and the full text colour; the
    // rest is the description, in 13.5 and the dim colour, wrapped within 320 px, so this tip
    // takes at least three lines.
    const auto layout = lf.tooltipLayout("CHIP\n" + body);
    ASSERT_GE(layout.getNumLines(), 3);
    EXPECT_LE(layout.getWidth(), 320.0f);
    const auto& title = layout.getLine(0).runs.getFirst();
    EXPECT_EQ(title->colour, p.text);
    EXPECT_FLOAT_EQ(title->font.getHeight(), 14.0f);
    EXPECT_EQ(title->font.getTypefaceStyle(), "Bold");
    const auto& description = layout.getLine(layout.getNumLines() - 1).runs.getFirst();
    EXPECT_EQ(description->colour, p.textDim);
    EXPECT_FLOAT_EQ(description->font.getHeight(), 13.5f);

    const auto titleOnly = lf.tooltipLayout("PREVIOUS PRESET");
    EXPECT_EQ(titleOnly.getNumLines(), 1);
}

TEST(LookAndFeel, TooltipOpensAwayFromTheMouseAndStaysInside)
{
    auto lf = makeLookAndFeel();
    const juce::Rectangle<int> editor(0, 0, 960, 600);
    const juce::String tip = "MIX\nThe effect against your dry sound. 0 to 100 %.";
    const auto layout = lf.tooltipLayout(tip);
    const int lw = static_cast<int>(std::ceil(layout.getWidth()));
    const int lh = static_cast<int>(std::ceil(layout.getHeight()));

    // Upper left quarter: right of and below the mouse.
    const auto upperLeft = lf.getTooltipBounds(tip, {100, 100}, editor);
    // With the mouse at (100, 100), the box starts 24 px right of and 6 px below it, and is the
    // text layout plus 24 px of width and 16 px of height.
    EXPECT_EQ(upperLeft, juce::Rectangle<int>(124, 106, lw + 24, lh + 16));

    // Lower right quarter: the box ends 12 px left of and 6 px above the mouse.
    const auto lowerRight = lf.getTooltipBounds(tip, {900, 560}, editor);
    EXPECT_EQ(lowerRight.getRight(), 900 - 12);
    EXPECT_EQ(lowerRight.getBottom(), 560 - 6);

    // Pushed back inside near an edge, and never larger than the area.
    const auto clamped = lf.getTooltipBounds(tip, {500, 2}, {400, 0, 120, 40});
    EXPECT_TRUE(juce::Rectangle<int>(400, 0, 120, 40).contains(clamped));
}

TEST(LookAndFeel, LabelsInTheDefaultFontSwitchToDmSans)
{
    auto lf = makeLookAndFeel();
    juce::Label plain("plain", "Preset name");
    plain.setFont(juce::Font(15.0f, juce::Font::bold));
    // A label in the default font is given DM Sans, keeping its style and height.
    const auto font = lf.getLabelFont(plain);
    EXPECT_EQ(font.getTypefaceName(), "DM Sans");
    EXPECT_EQ(font.getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ(font.getHeight(), 15.0f);

    juce::Label styled("styled", "Mono");
    styled.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    // A label with a named typeface keeps it.
    EXPECT_EQ(lf.getLabelFont(styled).getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
}

TEST(LookAndFeel, PaletteColoursAndCursors)
{
    auto lf = makeLookAndFeel();
    const auto& p = vaziv::Palette::get();
    EXPECT_EQ(lf.findColour(juce::PopupMenu::backgroundColourId), p.panel);
    EXPECT_EQ(lf.findColour(juce::PopupMenu::highlightedTextColourId), p.textOnLight);
    EXPECT_EQ(lf.findColour(juce::TextEditor::highlightColourId), p.accent.withAlpha(0.3f));
    EXPECT_EQ(lf.findColour(juce::ScrollBar::thumbColourId), p.textDim.withAlpha(0.5f));
    EXPECT_EQ(lf.findColour(juce::TooltipWindow::outlineColourId), p.panelEdge);
    // Alert windows ask to appear on the taskbar.
    EXPECT_EQ(lf.getAlertBoxWindowFlags(), juce::ComponentPeer::windowAppearsOnTaskbar);

    juce::TextButton button;
    juce::Slider slider;
    juce::Label label;
    // Buttons and sliders get the pointing hand; a label keeps the normal cursor.
    EXPECT_EQ(lf.getMouseCursorFor(button), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ(lf.getMouseCursorFor(slider), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ(lf.getMouseCursorFor(label), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST(LookAndFeel, ADisabledMenuItemShowsDimTextAndNoHighlight)
{
    auto lf = makeLookAndFeel();
    const auto& p = vaziv::Palette::get();
    const auto itemImage = [&](bool active)
    {
        juce::Image image(juce::Image::ARGB, 200, 28, true);
        juce::Graphics g(image);
        // Each call draws on a fresh transparent image: not a separator, highlighted, not ticked,
        // no submenu; only the active flag changes. The wide glyphs give solid text pixels to
        // measure.
        lf.drawPopupMenuItem(g, {0, 0, 200, 28}, false, active, true, false, false, "MMMMMMMM", "", nullptr,
                             nullptr);
        return image;
    };
    // Highlighted and active: the light fill behind everything.
    EXPECT_EQ(itemImage(true).getPixelAt(190, 14), p.text);
    // Highlighted but inactive: no fill; the text at 55 % of the dim colour.
    const auto inactive = itemImage(false);
    EXPECT_EQ(inactive.getPixelAt(190, 14).getAlpha(), 0);
    juce::Colour darkest = juce::Colours::transparentBlack;
    // Searches row 14 for the most opaque pixel, taking it to be the heart of a glyph.
    for (int x = 0; x < 200; ++x)
        if (inactive.getPixelAt(x, 14).getAlpha() > darkest.getAlpha())
            darkest = inactive.getPixelAt(x, 14);
    // That pixel's alpha must lie between 100 and about 141, that is 55 % of 255 plus one for
    // rounding.
    EXPECT_LE(darkest.getAlpha(), 0.55 * 255 + 1);
    EXPECT_GT(darkest.getAlpha(), 100);
    // The dim colour, give or take the rounding of premultiplied pixels.
    EXPECT_NEAR(darkest.getRed(), p.textDim.getRed(), 3);
    EXPECT_NEAR(darkest.getGreen(), p.textDim.getGreen(), 3);
    EXPECT_NEAR(darkest.getBlue(), p.textDim.getBlue(), 3);
}
} // namespace
