#pragma once

#include "ui/base/MenuPress.h"
#include "ui/sparkkit/Basics.h"
#include "ui/sparkkit/KnobLayout.h"
#include "ui/sparkkit/KnobPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sparkkit
{
// The kit's rotary control: a pearl body with a value arc and pointer, texts around and inside
// it, and rings for hover, focus and MIDI learn. A menu click (right button or Ctrl-click) calls
// onMenu and never moves the value.
class Knob : public juce::Slider
{
public:
    Knob(const KitFonts& fonts, Finish finish, KnobSize size, const juce::String& name, juce::Colour accent);

    // The Large/Medium bounds (parent coordinates) for a knob of that diameter around centre.
    static juce::Rectangle<int> boundsFor(KnobSize size, juce::Point<float> centre, float diameter);

    void setDiameter(float newDiameter) { diameter = newDiameter; }
    void setCentre(juce::Point<float> localCentre) { centre = localCentre; }
    juce::Point<float> getCentre() const { return centre; }

    // A drag with Shift held moves the value this many times slower, for fine adjustments.
    static constexpr float fineDragDivisor = 10.0f;

    State state() const;
    float proportion() { return static_cast<float>(valueToProportionOfLength(getValue())); }
    Layout layout() const { return layoutFor(state()); }
    virtual Layout layoutFor(State drawState) const;

    // Paints as in the given state (the gallery shows every state this way); paint() uses the
    // knob's own state.
    void paintState(juce::Graphics& g, State drawState);

    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    // A slider with the knob's value texts, and "show menu" when the knob has onMenu.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    KnobTexts texts;
    std::function<juce::String(double)> valueText;
    std::function<juce::String(double)> captionText;
    std::function<void()> onMenu;
    // Set by the editor while this knob is the armed MIDI-learn target; repaint after changing it.
    bool learning = false;

    const KnobPainter& painter() const { return knobPainter; }

protected:
    KitFonts fonts;
    Finish finish;
    KnobSize size;
    juce::Colour accent;
    KnobPainter knobPainter;

private:
    float diameter = 160.0f;
    juce::Point<float> centre;
    vaziv::MenuPress menuPress;
    // The drag position handed to the slider: it follows the mouse, slower while Shift is held.
    juce::Point<float> dragPosition, lastMousePosition;
};
} // namespace sparkkit
