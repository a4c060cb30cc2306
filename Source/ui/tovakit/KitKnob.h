#pragma once

#include "ui/sparkkit/Knob.h"

#include <optional>

namespace tovakit
{
// The editor's knob (CHIP, CRUNCH, ECHO, MIX): placed by its centre and diameter, with the small
// size's own compact texts. From the keyboard the arrows move it by 1 % (0.1 % with Shift),
// PageUp/PageDown by 10 %, Home/End to its ends, Delete or Backspace back to its default, Return
// opens a field for a typed value, and Shift+F10 or the menu key call onMenu. Each step is a host
// gesture; a burst of wheel or key steps is grouped into one undo step by its owner.
class KitKnob : public sparkkit::Knob
{
public:
    // Wheel or key steps closer together than this belong to the same undo step.
    static constexpr double burstGapMs = 650.0;

    KitKnob(const sparkkit::KitFonts& fonts, sparkkit::Finish finish, sparkkit::KnobSize size,
            const juce::String& name, juce::Colour accent, juce::Point<float> centre, float diameter);

    // Runs a wheel or key step that continues a burst so that it joins the burst's first step: the
    // owner keeps the step from making an undo step of its own. Without it every step stands alone.
    std::function<void(const std::function<void()>& step)> joinBurstStep;

    // The millisecond clock that spaces wheel and key steps; replaceable so a test can step time.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    // The compact layout of a small knob: name above, value below.
    sparkkit::Layout kitLayout() const;
    sparkkit::Layout layoutFor(sparkkit::State drawState) const override;

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void valueChanged() override;
    // Hands the caption under the knob to a screen reader as the knob's description.
    void refreshCaption();

    // The field for a typed value, open after Return until the value is taken or Escape.
    juce::TextEditor& getValueField() { return valueField; }

private:
    // Where a key moves the value, or nothing for a key that does not move it.
    std::optional<double> keyTarget(const juce::KeyPress& key) const;
    void runInBurst(const std::function<void()>& step);
    void setValueInGesture(double value);
    void openValueField();
    void takeTypedValue();
    void closeValueField();

    const juce::String name;
    const sparkkit::KnobSize size;
    const float diameter;
    juce::Point<float> localCentre;
    double lastStepMs = -1.0e9;
    juce::TextEditor valueField;
};
} // namespace tovakit
