#pragma once

#include "ui/base/Fonts.h"
#include "ui/base/Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vaziv
{
// A small stereo meter: a title, two rows of 16 LEDs from -48 dB to 0 dB (L above, R below) and
// a readout of the louder channel. It rises at once, falls at 26 dB per second, and repaints only
// the LEDs and the readout that changed.
class LedMeter : public juce::Component
{
public:
    static constexpr int ledCount = 16;
    static constexpr float floorDb = -48.0f;
    static constexpr float silenceDb = -100.0f;
    static constexpr float fallDbPerSecond = 26.0f;

    LedMeter(const Fonts& fonts, const juce::String& title);

    // Linear peak levels (1.0 = 0 dB) and the seconds since the previous push.
    void push(float linearL, float linearR, double seconds);

    float levelL() const { return displayedL; }
    float levelR() const { return displayedR; }
    float readout() const { return juce::jmax(displayedL, displayedR); }

    // Lit LEDs for a level: each LED stands for 3 dB and 0 dB lights all 16.
    static int litCount(float decibels);
    static juce::String readoutText(float decibels);

    // The levels as a screen reader says them, in whole decibels: "left -12 dB, right -14 dB".
    juce::String spokenLevels() const;

    Layout layout() const;
    void paint(juce::Graphics& g) override;
    // A read-only value with the meter's title.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

protected:
    // Every area push() invalidates goes through here.
    virtual void invalidate(juce::Rectangle<int> area) { repaint(area); }

private:
    juce::Rectangle<float> rowBand(bool right) const;
    void invalidateLeds(bool right, int before, int after);

    const Fonts fonts;
    const juce::String title;
    float displayedL = silenceDb;
    float displayedR = silenceDb;
};
} // namespace vaziv
