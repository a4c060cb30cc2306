#pragma once

#include "ui/sparkkit/Knob.h"

namespace tovakit
{
// The editor's knob (CHIP, CRUNCH, ECHO, MIX): placed by its centre and diameter, with the small
// size's own compact texts, and mouse-wheel bursts grouped into one undo step by its owner.
class KitKnob : public sparkkit::Knob
{
public:
    // Wheel steps closer together than this belong to the same undo step.
    static constexpr double wheelBurstGapMs = 650.0;

    KitKnob(const sparkkit::KitFonts& fonts, sparkkit::Finish finish, sparkkit::KnobSize size,
            const juce::String& name, juce::Colour accent, juce::Point<float> centre, float diameter);

    // Runs a wheel step that continues a burst so that it joins the burst's first step: the owner
    // keeps the step from making an undo step of its own. Without it every step stands alone.
    std::function<void(const std::function<void()>& step)> joinWheelStep;

    // The millisecond clock that spaces wheel steps; replaceable so a test can step time.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    // The compact layout of a small knob: name above, value below.
    sparkkit::Layout kitLayout() const;
    sparkkit::Layout layoutFor(sparkkit::State drawState) const override;

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void valueChanged() override;

private:
    const juce::String name;
    const sparkkit::KnobSize size;
    const float diameter;
    juce::Point<float> localCentre;
    double lastWheelMs = -1.0e9;
};
} // namespace tovakit
