/*
 * Tests the editor header widgets EngageKey, DarkKey and PresetField on their own, built directly
 * with the embedded fonts. It covers hit areas and menu clicks driven through the Mouse helper,
 * focus and cursor settings, and the text items each component reports through layout(). Body
 * colours are read from images rendered with trillix::test::render. A size is set wherever hit
 * testing, layout or rendering depends on the bounds.
 */
#include "UiEvents.h"

#include "ui/base/Palette.h"
#include "ui/vaziv/DarkKey.h"
#include "ui/vaziv/EngageKey.h"
#include "ui/vaziv/PresetField.h"

#include <gtest/gtest.h>

namespace
{
using trillix::test::Mouse;

// With four pixels added around the disc (100, 3, 34, 34), the reactive square spans x 96 to 138
// and y −1 to 41. So 97, 137 and y 0 hit, while 95 and y 42 miss.
TEST(EngageKey, OnlyTheDiscAndFourPixelsAroundItReact)
{
    vaziv::EngageKey engage(vaziv::Fonts::embedded());
    engage.setSize(136, 40);
    // The disc is the square (100, 3, 34, 34).
    struct Case
    {
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        {117, 20, true},  // centre
        {97, 20, true},   // 3 px left of the disc
        {137, 20, true},  // 3 px right
        {117, 0, true},   // 3 px above
        {95, 20, false},  // 5 px left
        {117, 42, false}, // 5 px below
        {40, 20, false},  // the ENGAGE label
    };
    for (const auto& c : cases)
        EXPECT_EQ(engage.hitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST(EngageKey, MenuClickOpensTheLearnMenuWithoutToggling)
{
    vaziv::EngageKey engage(vaziv::Fonts::embedded());
    engage.setSize(136, 40);
    engage.setVisible(true);
    int clicks = 0, menus = 0;
    engage.onClick = [&] { ++clicks; };
    engage.onMenu = [&] { ++menus; };
    Mouse mouse(engage);
    // A right-button press, a small drag and a release on the disc fire onMenu once and onClick
    // never. The plain left click that follows fires only onClick, which keeps the two paths
    // apart.
    mouse.press({117.0f, 20.0f}, Mouse::right());
    mouse.dragTo({118.0f, 20.0f}, Mouse::right());
    mouse.release({118.0f, 20.0f}, Mouse::right());
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(clicks, 0);
    mouse.click({117.0f, 20.0f});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(menus, 1);
}

TEST(HeaderControls, TakeFocusFromTheKeyboardOnlyAndPointWithAHand)
{
    const auto fonts = vaziv::Fonts::embedded();
    vaziv::DarkKey key(fonts, "Undo", vaziv::Icon::Undo, "");
    vaziv::PresetField field(fonts);
    vaziv::EngageKey engage(fonts);
    // Each component wants keyboard focus but does not take it on a mouse click, and each shows
    // the pointing-hand cursor.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&key, &field, &engage})
    {
        EXPECT_TRUE(c->getWantsKeyboardFocus()) << c->getName();
        EXPECT_FALSE(c->getMouseClickGrabsKeyboardFocus()) << c->getName();
        EXPECT_EQ(c->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor))
            << c->getName();
    }
    EXPECT_EQ(key.getTitle(), "Undo");
    EXPECT_EQ(field.getTitle(), "Preset");
    EXPECT_EQ(engage.getTitle(), "Engage");
}

TEST(PresetField, TheTagKeepsItsWidthAndTheNameGetsTheRest)
{
    vaziv::PresetField field(vaziv::Fonts::embedded());
    field.setSize(216, 28);
    field.name = "A very long preset name that cannot fit";
    field.tag = "factory";
    // layout computes the text items without painting, so areas, fonts, justification and colours
    // can be checked directly. It returns the name first and the tag second, both upper-cased.
    const auto layout = field.layout();
    ASSERT_EQ(layout.texts.size(), 2u);
    const auto& name = layout.texts[0];
    const auto& tag = layout.texts[1];
    EXPECT_EQ(name.text, "A VERY LONG PRESET NAME THAT CANNOT FIT");
    EXPECT_EQ(tag.text, "FACTORY");
    EXPECT_FLOAT_EQ(name.area.getX(), 12.0f);
    EXPECT_FLOAT_EQ(tag.area.getRight(), 216.0f - 12.0f);
    // The name's area ends 26 + tag + 4 px before the field's inner right edge (w - 12 from x + 12),
    // which leaves 14 px between it and the tag's box.
    EXPECT_FLOAT_EQ(name.area.getRight(), 12.0f + (216.0f - 12.0f) - (26.0f + tag.area.getWidth()));
    // Worked for width 216: the tag's right edge is 204, so a tag width t puts the tag at x = 204
    // − t. The name ends at 216 − 26 − t = 190 − t, which leaves a fixed 14 px gap.
    EXPECT_FLOAT_EQ(tag.area.getX() - name.area.getRight(), 14.0f);
    // The tag's box is its text plus 4 px, whatever the name.
    EXPECT_NEAR(tag.area.getWidth(), tag.font.getStringWidthFloat("FACTORY") + 4.0f, 1e-3f);
    EXPECT_EQ(tag.justification, juce::Justification::centredRight);
    EXPECT_EQ(tag.colour, vaziv::Palette::get().textDim);

    field.setSize(20, 28); // too narrow for anything: the name area collapses to nothing
    EXPECT_FLOAT_EQ(field.layout().texts[0].area.getWidth(), 0.0f);
}

// Samples the pixel 6 px right of and 6 px below the image centre, so the body colour is read away
// from the exact middle.
juce::Colour centreOf(const juce::Image& image)
{
    return image.getPixelAt(image.getWidth() / 2 + 6, image.getHeight() / 2 + 6);
}

TEST(DarkKey, BodyColourPerState)
{
    const auto& p = vaziv::Palette::get();
    vaziv::DarkKey key(vaziv::Fonts::embedded(), "A", vaziv::Icon::None, "A");
    key.setSize(28, 28);
    const auto body = [&] { return centreOf(trillix::test::render(key)); };

    // Normal and hover show the surface colours. Once lit, the body takes the text colour, and
    // pressing the lit key darkens that by 0.15.
    EXPECT_EQ(body(), p.surface);
    key.setState(juce::Button::buttonOver);
    EXPECT_EQ(body(), p.surfaceHover);
    key.setState(juce::Button::buttonNormal);
    key.lit = true;
    EXPECT_EQ(body(), p.text);
    key.setState(juce::Button::buttonDown);
    EXPECT_EQ(body(), p.text.darker(0.15f));

    // Disabled: surface at 60 % (over nothing, so its alpha shows), glyph at 35 %.
    key.lit = false;
    key.setState(juce::Button::buttonNormal);
    key.setEnabled(false);
    // 0.6 × 255 is about 153, with 2 units of slack for rounding.
    EXPECT_NEAR(body().getAlpha(), 0.6 * 255, 2.0);
}

TEST(DarkKey, TextKeysLayOutOneBoldCentredItem)
{
    vaziv::DarkKey ab(vaziv::Fonts::embedded(), "A>B", vaziv::Icon::None, "A>B");
    ab.setSize(44, 28);
    const auto layout = ab.layout();
    ASSERT_EQ(layout.texts.size(), 1u);
    EXPECT_EQ(layout.texts[0].area, juce::Rectangle<float>(0.0f, 0.0f, 44.0f, 28.0f));
    EXPECT_FLOAT_EQ(layout.texts[0].font.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ(layout.texts[0].font.getExtraKerningFactor(), 0.06f);
    // An icon key with an empty label reports no text items. Only keys with a label get the single
    // item that spans the full bounds.
    EXPECT_TRUE(
        vaziv::DarkKey(vaziv::Fonts::embedded(), "Menu", vaziv::Icon::Menu, "").layout().texts.empty());
}
} // namespace
