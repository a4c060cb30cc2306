#include "ui/tovakit/KitKnob.h"

#include "ui/base/Palette.h"

#include <cmath>

namespace tovakit
{
namespace
{
juce::Rectangle<int> kitBounds(sparkkit::KnobSize size, juce::Point<float> centre, float diameter)
{
    if (size != sparkkit::KnobSize::Small)
        return sparkkit::Knob::boundsFor(size, centre, diameter);
    const float r = diameter / 2;
    return juce::Rectangle<int>::leftTopRightBottom(static_cast<int>(std::floor(centre.x - r - 20.0f)),
                                                    static_cast<int>(std::floor(centre.y - r - 16.0f)),
                                                    static_cast<int>(std::ceil(centre.x + r + 20.0f)),
                                                    static_cast<int>(std::ceil(centre.y + r + 17.0f)));
}
} // namespace

KitKnob::KitKnob(const sparkkit::KitFonts& kitFonts, sparkkit::Finish knobFinish, sparkkit::KnobSize knobSize,
                 const juce::String& knobName, juce::Colour accentColour, juce::Point<float> knobCentre,
                 float knobDiameter)
    : sparkkit::Knob(kitFonts, knobFinish, knobSize, knobName, accentColour)
    , name(knobName)
    , size(knobSize)
    , diameter(knobDiameter)
{
    const auto bounds = kitBounds(size, knobCentre, diameter);
    setBounds(bounds);
    localCentre = knobCentre - bounds.getPosition().toFloat();
    // The small knob keeps its own compact texts, but its body, rings and hit area are the
    // knob's like any other size's.
    setDiameter(diameter);
    setCentre(localCentre);
}

sparkkit::Layout KitKnob::kitLayout() const
{
    const auto& palette = vaziv::Palette::get();
    const float r = diameter / 2, cx = localCentre.x, cy = localCentre.y;
    sparkkit::Layout layout;
    layout.add({name.toUpperCase(),
                fonts.get(true, 11.0f, 0.16f),
                {cx - 40.0f, cy - r - 15.0f, 80.0f, 14.0f},
                juce::Justification::centred,
                isEnabled() ? palette.text : palette.textDim,
                false,
                {}});
    layout.add({valueText ? valueText(getValue()).toUpperCase() : juce::String(),
                fonts.get(false, 10.0f, 0.1f),
                {cx - 40.0f, cy + r + 3.0f, 80.0f, 13.0f},
                juce::Justification::centred,
                palette.textDim,
                false,
                {}});
    return layout;
}

sparkkit::Layout KitKnob::layoutFor(sparkkit::State drawState) const
{
    return size == sparkkit::KnobSize::Small ? kitLayout() : sparkkit::Knob::layoutFor(drawState);
}

void KitKnob::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const double now = clock();
    const bool continuesBurst = joinWheelStep != nullptr && now - lastWheelMs < wheelBurstGapMs;
    lastWheelMs = now;
    // The first step of a burst makes its undo step as usual; the rest join it.
    const auto step = [&] { juce::Slider::mouseWheelMove(event, wheel); };
    if (continuesBurst)
        joinWheelStep(step);
    else
        step();
}

void KitKnob::valueChanged()
{
    repaint();
}
} // namespace tovakit
