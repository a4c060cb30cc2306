#include "UiEvents.h"

#include "ui/sparkkit/Draw.h"
#include "ui/tovakit/FootKey.h"
#include "ui/tovakit/SelectKey.h"

#include <gtest/gtest.h>

namespace
{
using trillix::test::Mouse;

const auto accent = juce::Colour(0xFF39E07Au);
const auto fonts = [] { return sparkkit::KitFonts::embedded(); };

struct Clicks
{
    int ordinary = 0;
    int menus = 0;
};

void count(sparkkit::Key& key, Clicks& clicks)
{
    key.onClick = [&clicks] { ++clicks.ordinary; };
    key.onMenu = [&clicks] { ++clicks.menus; };
}

TEST(SelectKey, MenuClickCallsOnMenuNotTheChoiceMenu)
{
    tovakit::SelectKey octave(fonts(), sparkkit::Finish::Pearl, "Octave", accent);
    octave.setSize(88, 40);
    octave.setVisible(true);
    Clicks clicks;
    count(octave, clicks);
    Mouse mouse(octave);
    for (const auto& mods : {Mouse::right(), Mouse::ctrlLeft()})
    {
        mouse.press({40.0f, 20.0f}, mods);
        mouse.dragTo({42.0f, 21.0f}, mods);
        EXPECT_FALSE(octave.isDown());
        mouse.release({42.0f, 21.0f}, mods);
    }
    EXPECT_EQ(clicks.menus, 2);
    EXPECT_EQ(clicks.ordinary, 0);

    mouse.click({40.0f, 20.0f});
    EXPECT_EQ(clicks.ordinary, 1);
    EXPECT_FALSE(octave.getToggleState()); // a select key never toggles
}

TEST(SelectKey, ShowsNameAndValueOnTwoLines)
{
    tovakit::SelectKey type(fonts(), sparkkit::Finish::Pearl, "Type", accent);
    EXPECT_EQ(type.getName(), "Type");
    EXPECT_EQ(type.getTitle(), "Type");
    EXPECT_EQ(type.getButtonText(), "TYPE");
    type.setValueText("Home 8-bit");
    EXPECT_EQ(type.getButtonText(), "TYPE\nHOME 8-BIT");
}

TEST(FootKey, ClickReachesTheHandlerAndMenuClickOnlyOnMenu)
{
    tovakit::FootKey live(fonts(), sparkkit::Finish::Pearl, "Live", "LIVE", accent, true);
    live.setSize(76, 28);
    live.setVisible(true);
    EXPECT_EQ(live.getName(), "Live");
    EXPECT_EQ(live.getButtonText(), "LIVE");
    Clicks clicks;
    count(live, clicks);
    Mouse mouse(live);
    mouse.click({30.0f, 14.0f}, Mouse::ctrlLeft());
    EXPECT_EQ(clicks.menus, 1);
    EXPECT_EQ(clicks.ordinary, 0);
    mouse.click({30.0f, 14.0f});
    EXPECT_EQ(clicks.ordinary, 1);
    EXPECT_EQ(clicks.menus, 1);

    // Without onMenu a menu click is simply swallowed.
    live.onMenu = nullptr;
    mouse.click({30.0f, 14.0f}, Mouse::right());
    EXPECT_EQ(clicks.ordinary, 1);
}

TEST(KeyInk, FollowsStateAndAccentBrightness)
{
    sparkkit::State disabled;
    disabled.disabled = true;
    const auto deepAccent = juce::Colour(0xFF1040A0u);
    struct Case
    {
        bool on;
        sparkkit::State state;
        juce::Colour accent;
        juce::Colour ink;
    };
    const Case cases[] = {
        {false, {}, accent, juce::Colour(0xFF24262Cu)},
        {true, {}, accent, juce::Colour(0xFF15171Bu)}, // bright accent: dark ink
        {true, {}, deepAccent, juce::Colours::white},  // deep accent: white ink
        {true, disabled, accent, juce::Colour(0xFF24262Cu).withAlpha(0.45f)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sparkkit::Draw::keyInk(sparkkit::Finish::Pearl, c.on, c.state, c.accent), c.ink);
}

// The first row, from the top, in which the centre column of the image is mostly covered.
int topEdgeRow(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt(image.getWidth() / 2, y).getAlpha() > 200)
            return y;
    return -1;
}

TEST(KeyBody, APressedKeySitsHalfAPixelLower)
{
    const float scale = 4.0f;
    const auto bodyIn = [&](bool down)
    {
        sparkkit::State state;
        state.down = down;
        return trillix::test::render(60, 40, scale,
                                     [&](juce::Graphics& g) {
                                         sparkkit::Draw::keyBody(g, sparkkit::Finish::Pearl,
                                                                 {10.0f, 10.0f, 40.0f, 20.0f}, false, state,
                                                                 accent);
                                     });
    };
    const int up = topEdgeRow(bodyIn(false));
    const int down = topEdgeRow(bodyIn(true));
    ASSERT_GE(up, 0);
    EXPECT_EQ(down - up, 2); // 0.5 design pixels at scale 4
}

TEST(KeyBody, ADisabledKeyDrawsAtFortyFivePercent)
{
    // The body centre holds the shadow (black at 35 %) under the body, both faded to 45 %.
    const double enabledAlpha = 255.0;
    const double disabledAlpha = 255.0 * (1.0 - (1.0 - 0.35 * 0.45) * (1.0 - 0.45));
    const auto centrePixel = [](bool disabled)
    {
        sparkkit::State state;
        state.disabled = disabled;
        const auto image = trillix::test::render(60, 40, 1.0f,
                                                 [&](juce::Graphics& g) {
                                                     sparkkit::Draw::keyBody(g, sparkkit::Finish::Pearl,
                                                                             {10.0f, 10.0f, 40.0f, 20.0f},
                                                                             false, state, accent);
                                                 });
        return image.getPixelAt(30, 20);
    };
    EXPECT_NEAR(centrePixel(false).getAlpha(), enabledAlpha, 1.0);
    EXPECT_NEAR(centrePixel(true).getAlpha(), disabledAlpha, 3.0);
}

// The lamp dot's centre for a 76 x 26 key area at (0, 0): x = 0.25 h + (min(w, 0.9 h) - 0.25 h) / 2.
TEST(KeyLamp, LitOnlyWhileOnAndEnabled)
{
    const float h = 26.0f;
    const juce::Point<float> dot(0.25f * h + (0.9f * h - 0.25f * h) / 2, h / 2);
    const auto lamp = [&](bool on, bool disabled)
    {
        sparkkit::State state;
        state.disabled = disabled;
        const auto image = trillix::test::render(
            76, 26, 4.0f,
            [&](juce::Graphics& g)
            {
                sparkkit::Draw::button(g, fonts(), sparkkit::Finish::Pearl, {0.0f, 0.0f, 76.0f, h}, "LIVE",
                                       on, state, accent, sparkkit::Icon::None, true);
            });
        return image.getPixelAt(juce::roundToInt(dot.x * 4), juce::roundToInt(dot.y * 4));
    };
    // On: the dark dot on a bright accent.
    EXPECT_LT(lamp(true, false).getBrightness(), 0.2f);
    // Off: black at 22 % over the light body, a mid grey.
    const auto off = lamp(false, false);
    EXPECT_GT(off.getBrightness(), 0.6f);
    EXPECT_LT(off.getBrightness(), 0.85f);
    // Disabled and on: the dot is the off dot, not the lit one, over a faded green body.
    EXPECT_GT(lamp(true, true).getBrightness(), 0.2f);
}

// The LIVE key as the editor shows it: its toggle state (bound to the parameter) lights the lamp.
TEST(FootKey, ItsToggleStateLightsTheLamp)
{
    tovakit::FootKey live(fonts(), sparkkit::Finish::Pearl, "Live", "LIVE", accent, true);
    live.setSize(76, 28);
    // The key draws in (0.5, 1, 75, 26); the lamp column is 0.9 h wide and the dot sits in its middle.
    const float h = 26.0f;
    const juce::Point<float> dot(0.5f + 0.25f * h + (0.9f * h - 0.25f * h) / 2, 1.0f + h / 2);
    const auto dotPixel = [&]
    {
        return trillix::test::render(live, 4.0f)
            .getPixelAt(juce::roundToInt(dot.x * 4), juce::roundToInt(dot.y * 4));
    };
    const auto off = dotPixel();
    live.setToggleState(true, juce::dontSendNotification);
    const auto on = dotPixel();
    EXPECT_GT(off.getBrightness(), 0.6f); // black at 22 % over the light body
    EXPECT_LT(on.getBrightness(), 0.2f);  // the dark dot of a lit key with a bright accent
}
} // namespace
