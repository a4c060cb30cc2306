/*
 * Turns linear peak levels into decibels, keeps a displayed level per channel that jumps up at
 * once and decays down, and draws it as two LED rows with a text readout. push is the only writer
 * of the levels: it notes the lit counts and readout text first, applies the decay, then
 * invalidates just the LEDs between the old and new counts, and the readout band if its text
 * changed. paint skips rows outside the clip, and layout supplies the title, readout and channel
 * letters that tests read.
 */
#include "ui/vaziv/LedMeter.h"

#include "ui/base/Palette.h"
#include "ui/base/ReadOnlyValue.h"

#include <cmath>

namespace vaziv
{
namespace
{
// LED centres sit 6.6 px apart from 14 px in, so the sixteenth LED is centred at 113 px.
constexpr float ledPitch = 6.6f;
constexpr float firstLedX = 14.0f;
constexpr float ledDiameter = 4.0f;

float toDecibels(float linear)
{
    // Non-finite input (a broken host or a failing engine) reads as silence, never sticks.
    if (!(linear > 0.0f) || !std::isfinite(linear))
        return LedMeter::silenceDb;
    // Tiny levels are clamped: 1e-6 gives -120 dB and is held at -100.
    return juce::jmax(20.0f * std::log10(linear), LedMeter::silenceDb);
}

float fallTowards(float displayed, float target, double seconds)
{
    // An interval that is not finite or not positive gives no fall, so a falling level holds where
    // it is.
    const float fall =
        std::isfinite(seconds) && seconds > 0.0 ? LedMeter::fallDbPerSecond * float(seconds) : 0.0f;
    // A rising or equal target is taken at once; a falling one drops by fall until it would
    // overshoot. Displayed -10, target -40, 0.5 s: fall is 13, giving -23.
    if (target < displayed && displayed - fall > target)
        return displayed - fall;
    return target;
}
} // namespace

LedMeter::LedMeter(const Fonts& fontPair, const juce::String& meterTitle)
    : fonts(fontPair)
    , title(meterTitle)
{
}

int LedMeter::litCount(float decibels)
{
    // share maps floorDb to 0 and 0 dB to 1, clamped outside: -12 dB gives (−12+48)/48 = 0.75, so
    // 12 LEDs.
    const float share = juce::jlimit(0.0f, 1.0f, (decibels - floorDb) / -floorDb);
    // Halves round to even, so a level exactly between two LEDs always lands the same way.
    return static_cast<int>(std::nearbyint(static_cast<float>(ledCount) * share));
}

juce::String LedMeter::readoutText(float decibels)
{
    // Levels at or below -48.5 dB, half a decibel under the floor, read as -INF rather than a
    // number.
    if (decibels <= -48.5f)
        return "-INF DB";
    // Rounded to tenths: -12.34 becomes -12.3.
    const float tenths = std::round(decibels * 10.0f) / 10.0f;
    // A level just under 0 dB reads 0.0, not -0.0.
    return juce::String(tenths == 0.0f ? 0.0f : tenths, 1) + " DB";
}

juce::String LedMeter::spokenLevels() const
{
    const auto spoken = [](float decibels) {
        // Levels at or below floorDb, silenceDb included, are spoken as silent; others are rounded
        // to whole decibels.
        return decibels <= floorDb ? juce::String("silent")
                                   : juce::String(juce::roundToInt(decibels)) + " dB";
    };
    return "left " + spoken(displayedL) + ", right " + spoken(displayedR);
}

std::unique_ptr<juce::AccessibilityHandler> LedMeter::createAccessibilityHandler()
{
    // No actions are offered; the value comes from a lambda on this meter, so its text follows the
    // levels at the time it is called.
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::staticText, juce::AccessibilityActions{},
        ReadOnlyValue::interfaces([this] { return spokenLevels(); }));
}

juce::Rectangle<float> LedMeter::rowBand(bool right) const
{
    const float h = static_cast<float>(getHeight());
    // Each row is a 6 px full-width band: L from 8 px above the middle, R from 1 px below it,
    // leaving a 3 px gap.
    return {0.0f, right ? h / 2 + 1.0f : h / 2 - 8.0f, static_cast<float>(getWidth()), 6.0f};
}

void LedMeter::invalidateLeds(bool right, int before, int after)
{
    // Equal counts mean no LED changed, so nothing is repainted.
    if (before == after)
        return;
    // The area runs from 3 px left of the first changed LED's centre to 3 px right of the last
    // one's; going from 4 to 7 lit covers LEDs 4 to 6, x 37.4 to 56.6.
    const float left = firstLedX + ledPitch * static_cast<float>(juce::jmin(before, after)) - 3.0f;
    const float rightEdge = firstLedX + ledPitch * static_cast<float>(juce::jmax(before, after) - 1) + 3.0f;
    const auto band = rowBand(right);
    // getSmallestIntegerContainer rounds outward so the partly covered pixels at the edges are
    // repainted too.
    invalidate(juce::Rectangle<float>::leftTopRightBottom(left, band.getY(), rightEdge, band.getBottom())
                   .getSmallestIntegerContainer());
}

void LedMeter::push(float linearL, float linearR, double seconds)
{
    // Counts and readout text are taken before the update so the changes can be found afterwards.
    const int countL = litCount(displayedL), countR = litCount(displayedR);
    const auto text = readoutText(readout());

    displayedL = fallTowards(displayedL, toDecibels(linearL), seconds);
    displayedR = fallTowards(displayedR, toDecibels(linearR), seconds);

    invalidateLeds(false, countL, litCount(displayedL));
    invalidateLeds(true, countR, litCount(displayedR));
    // The repainted band matches the readout text's area in layout: 15 px above the bottom, 13 px
    // high.
    if (readoutText(readout()) != text)
        invalidate({0, getHeight() - 15, getWidth(), 13});
}

Layout LedMeter::layout() const
{
    const auto& palette = Palette::get();
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    Layout result;
    result.texts.push_back({title,
                            fonts.get(true, 11.0f, 0.16f),
                            {0.0f, 2.0f, w, 14.0f},
                            juce::Justification::centred,
                            palette.text});
    result.texts.push_back({readoutText(readout()),
                            fonts.get(false, 10.0f, 0.1f),
                            {0.0f, h - 15.0f, w, 13.0f},
                            juce::Justification::centred,
                            palette.textDim});
    result.texts.push_back({"L",
                            fonts.get(true, 7.5f),
                            {0.0f, h / 2 - 10.0f, 8.0f, 10.0f},
                            juce::Justification::centredLeft,
                            palette.textDim});
    result.texts.push_back({"R",
                            fonts.get(true, 7.5f),
                            {0.0f, h / 2 - 1.0f, 8.0f, 10.0f},
                            juce::Justification::centredLeft,
                            palette.textDim});
    return result;
}

void LedMeter::paint(juce::Graphics& g)
{
    const auto& palette = Palette::get();
    g.fillAll(palette.background);

    for (const bool right : {false, true})
    {
        const auto band = rowBand(right);
        // A row outside the clip, as when push repainted only the other row or the readout, is
        // skipped.
        if (!g.clipRegionIntersects(band.getSmallestIntegerContainer()))
            continue;
        const int lit = litCount(right ? displayedR : displayedL);
        const float centreY = band.getCentreY();
        for (int j = 0; j < ledCount; ++j)
        {
            const bool on = j < lit;
            // The last LED, lit only at a full count of 16, takes the accent colour; unlit LEDs
            // are faint.
            g.setColour(on ? (j == ledCount - 1 ? palette.accent : palette.text)
                           : palette.text.withAlpha(0.22f));
            g.fillEllipse(juce::Rectangle<float>(ledDiameter, ledDiameter)
                              .withCentre({firstLedX + ledPitch * static_cast<float>(j), centreY}));
        }
    }
    // The texts are drawn over the LEDs from the same layout tests read.
    layout().draw(g);
}
} // namespace vaziv
