#include "ui/vaziv/LedMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The real meter; only the areas it invalidates are recorded instead of being sent to a window.
class RecordingMeter : public vaziv::LedMeter
{
public:
    RecordingMeter()
        : vaziv::LedMeter(vaziv::Fonts::embedded(), "IN")
    {
        setSize(120, 56);
    }

    std::vector<juce::Rectangle<int>> areas;

protected:
    void invalidate(juce::Rectangle<int> area) override { areas.push_back(area); }
};

float linear(float decibels)
{
    return std::pow(10.0f, decibels / 20.0f);
}

TEST(LedMeter, LitLedsPerLevelRoundHalvesToEven)
{
    const std::pair<float, int> cases[] = {
        {-100.0f, 0}, {-48.0f, 0}, {-46.5f, 0}, // 0.5 LED rounds down to even 0
        {-45.0f, 1},  {-43.5f, 2},              // 1.5 rounds up to 2
        {-24.0f, 8},  {-6.0f, 14}, {-4.5f, 14}, // 14.5 rounds down to 14
        {-1.5f, 16},  {-1.6f, 15}, {0.0f, 16},  {12.0f, 16},
    };
    for (const auto& [decibels, count] : cases)
        EXPECT_EQ(vaziv::LedMeter::litCount(decibels), count) << decibels;
}

TEST(LedMeter, ReadoutTextAtTheEdges)
{
    const std::pair<float, const char*> cases[] = {
        {-100.0f, "-INF DB"},  {-48.6f, "-INF DB"}, {-48.5f, "-INF DB"}, {-48.4f, "-48.4 DB"},
        {-12.34f, "-12.3 DB"}, {-0.04f, "0.0 DB"},  {0.0f, "0.0 DB"},    {3.2f, "3.2 DB"},
    };
    for (const auto& [decibels, text] : cases)
        EXPECT_EQ(vaziv::LedMeter::readoutText(decibels), text) << decibels;
}

TEST(LedMeter, RisesAtOnceAndFallsAt26DbPerSecond)
{
    RecordingMeter meter;
    EXPECT_FLOAT_EQ(meter.readout(), -100.0f);
    meter.push(1.0f, 0.5f, 1.0 / 30.0);
    EXPECT_FLOAT_EQ(meter.levelL(), 0.0f);
    EXPECT_NEAR(meter.levelR(), -6.0206f, 1e-3f);

    // Silence, pushed 30 times a second: 26 / 30 = 0.8667 dB down each tick.
    meter.push(0.0f, 0.0f, 1.0 / 30.0);
    EXPECT_NEAR(meter.levelL(), -0.8667f, 1e-3f);
    EXPECT_EQ(vaziv::LedMeter::litCount(meter.levelL()), 16);
    meter.push(0.0f, 0.0f, 1.0 / 30.0);
    EXPECT_NEAR(meter.levelL(), -1.7333f, 1e-3f);
    EXPECT_EQ(vaziv::LedMeter::litCount(meter.levelL()), 15); // the top LED is out below -1.5 dB

    // A fall never goes below its target; a long gap falls 26 dB per second of it.
    meter.push(linear(-3.0f), linear(-40.0f), 1.0);
    EXPECT_NEAR(meter.levelL(), -3.0f, 1e-3f);                           // -1.73 - 26 would undershoot -3
    EXPECT_NEAR(meter.levelR(), -6.0206f - 2 * 0.86667f - 26.0f, 1e-3f); // still above -40
    meter.push(0.0f, 0.0f, 2.0);
    EXPECT_NEAR(meter.levelL(), -55.0f, 1e-3f);
    EXPECT_NEAR(meter.readout(), -55.0f, 1e-3f);
}

TEST(LedMeter, BrokenInputReadsAsSilenceAndNeverSticks)
{
    RecordingMeter meter;
    meter.push(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0 / 30.0);
    EXPECT_FLOAT_EQ(meter.levelL(), -100.0f);
    EXPECT_FLOAT_EQ(meter.levelR(), -100.0f);
    meter.push(-1.0f, 1.0f, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FLOAT_EQ(meter.levelL(), -100.0f);
    EXPECT_FLOAT_EQ(meter.levelR(), 0.0f);
    meter.push(0.0f, 0.0f, -5.0); // time running backwards does not move the display
    EXPECT_FLOAT_EQ(meter.levelR(), 0.0f);
}

TEST(LedMeter, RepaintsOnlyTheLedsAndTheReadoutThatChanged)
{
    RecordingMeter meter;
    meter.push(1.0f, 0.0f, 1.0 / 30.0);
    // L goes from 0 to 16 LEDs: x from 14 - 3 to 14 + 6.6 * 15 + 3; its row is y 20..26 (h = 56).
    // The readout goes from -INF DB to 0.0 DB: y from 41 to 54 over the whole width.
    const std::vector<juce::Rectangle<int>> expected{{11, 20, 105, 6}, {0, 41, 120, 13}};
    EXPECT_EQ(meter.areas, expected);

    meter.areas.clear();
    meter.push(1.0f, 0.0f, 1.0 / 30.0);
    EXPECT_TRUE(meter.areas.empty()); // the same levels repaint nothing

    // R from 0 to 8 LEDs (-24 dB); the louder L keeps the readout as it is.
    meter.push(1.0f, linear(-24.0f), 1.0 / 30.0);
    const std::vector<juce::Rectangle<int>> rightOnly{
        juce::Rectangle<float>::leftTopRightBottom(11.0f, 29.0f, 14.0f + 6.6f * 7.0f + 3.0f, 35.0f)
            .getSmallestIntegerContainer()};
    EXPECT_EQ(meter.areas, rightOnly);

    // A fall from 8 to 7 LEDs (-24 to -26 dB in 0.1 s) repaints just the LED that went out.
    meter.areas.clear();
    meter.push(1.0f, linear(-26.0f), 0.1);
    ASSERT_EQ(meter.areas.size(), 1u);
    EXPECT_EQ(meter.areas[0].getX(), static_cast<int>(std::floor(14.0f + 6.6f * 7.0f - 3.0f)));
    EXPECT_EQ(meter.areas[0].getRight(), static_cast<int>(std::ceil(14.0f + 6.6f * 7.0f + 3.0f)));
}

TEST(LedMeter, LaysOutTitleReadoutAndChannelLetters)
{
    RecordingMeter meter;
    meter.push(linear(-12.34f), 0.0f, 0.0);
    const auto layout = meter.layout();
    ASSERT_EQ(layout.texts.size(), 4u);
    EXPECT_EQ(layout.texts[0].text, "IN");
    EXPECT_EQ(layout.texts[0].area, juce::Rectangle<float>(0.0f, 2.0f, 120.0f, 14.0f));
    EXPECT_EQ(layout.texts[1].text, "-12.3 DB");
    EXPECT_EQ(layout.texts[1].area, juce::Rectangle<float>(0.0f, 41.0f, 120.0f, 13.0f));
    EXPECT_EQ(layout.texts[2].text, "L");
    EXPECT_EQ(layout.texts[2].area, juce::Rectangle<float>(0.0f, 18.0f, 8.0f, 10.0f));
    EXPECT_EQ(layout.texts[3].text, "R");
    EXPECT_EQ(layout.texts[3].area, juce::Rectangle<float>(0.0f, 27.0f, 8.0f, 10.0f));
}

TEST(LedMeter, PaintsOnlyTheRowsInsideTheClip)
{
    RecordingMeter meter;
    meter.setOpaque(true);
    meter.push(1.0f, 1.0f, 0.0);
    juce::Image image(juce::Image::ARGB, 120, 56, true);
    {
        juce::Graphics g(image);
        g.reduceClipRegion(0, 29, 120, 6); // the R row only
        meter.paint(g);
    }
    // The top LED of R (x = 14 + 6.6 * 15) is lit in the accent; L's row was not painted at all.
    const auto r = image.getPixelAt(113, 32);
    EXPECT_EQ(r.getAlpha(), 255);
    EXPECT_GT(r.getGreen(), r.getRed());
    EXPECT_EQ(image.getPixelAt(113, 23).getAlpha(), 0);
}
} // namespace
