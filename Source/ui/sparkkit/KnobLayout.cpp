/*
 * Builds the text items around a knob: the label above, the value number and unit inside the body,
 * the caption below, and optional end labels at the bottom of the sweep. Sizes come from one
 * metrics row for Large and another shared by the other sizes. Positions are fractions of the
 * diameter and of KnobGeometry's body radius, so the text scales with the body. Colours come from
 * the finish's inks, and the value ink is picked against the painter's inside ink.
 */
#include "ui/sparkkit/KnobLayout.h"

#include "ui/sparkkit/Inks.h"
#include "ui/sparkkit/KnobGeometry.h"

namespace sparkkit
{
namespace
{
struct SizeMetrics
{
    float labelSize, labelRise, valueFactor, valueWidthLimit, unitSize, captionSize, captionHeight,
        captionGap, endLabelSize;
};

SizeMetrics metricsFor(KnobSize size)
{
    // Only Large has its own metrics; Medium and Small share the second row.
    if (size == KnobSize::Large)
        return {12.5f, 26.0f, 0.4f, 1.3f, 10.0f, 10.5f, 14.0f, 6.0f, 9.5f};
    return {11.0f, 21.0f, 0.56f, 1.4f, 8.0f, 9.5f, 12.0f, 3.0f, 8.5f};
}
} // namespace

Layout knobLayout(const KitFonts& fonts, Finish finish, KnobSize size, juce::Point<float> centre,
                  float diameter, const KnobTexts& texts, State state, juce::Colour accent,
                  juce::Colour insideInk)
{
    const auto& inks = Inks::get(finish);
    const auto m = metricsFor(size);
    const float r = diameter / 2;
    const float rb = KnobGeometry::make(finish, diameter, size).bodyRadius;
    const float cx = centre.x, cy = centre.y;
    const auto shadowHalo = juce::Colours::black.withAlpha(0.42f);
    const auto bodyHalo = juce::Colours::white.withAlpha(0.35f);

    const auto labelColour = state.disabled ? inks.disabled : inks.text;
    // Dark ink on the light pearl body; a pressed knob shows its value in a deep accent.
    const bool darkInside = insideInk.getPerceivedBrightness() < 0.5f;
    // The deep accent replaces the inside ink only when that ink is dark; disabled wins over
    // pressed.
    const auto valueColour =
        state.disabled ? inks.disabled : (state.down && darkInside ? accent.darker(0.45f) : insideInk);

    Layout layout;
    // The label box is 80 px wider than the diameter, so long names may extend past the knob on
    // both sides.
    layout.add({texts.label.toUpperCase(),
                fonts.get(true, m.labelSize, 0.18f),
                {cx - r - 40.0f, cy - r - m.labelRise, diameter + 80.0f, m.labelSize + 4.0f},
                juce::Justification::centred,
                labelColour,
                true,
                shadowHalo});

    // The value splits at its first space: "70 %" gives number "70" and unit "%". Without a space,
    // everything is the number and the empty unit is later dropped by Layout::add.
    const int space = texts.value.indexOfChar(' ');
    const auto number = (space < 0 ? texts.value : texts.value.substring(0, space)).toUpperCase();
    const auto unit = space < 0 ? juce::String() : texts.value.substring(space + 1).toUpperCase();

    // The number shrinks to fit the body. Example: Large with rb 60 gives size 24 and limit 78, so
    // a number 100 wide scales by 0.78 to 18.72. The factor never drops below 0.55, so a very long
    // number can still exceed the limit.
    float valueSize = m.valueFactor * rb;
    const float numberWidth = fonts.get(true, valueSize).getStringWidthFloat(number);
    const float widthLimit = m.valueWidthLimit * rb;
    if (numberWidth > widthLimit && numberWidth > 0.0f)
        valueSize *= juce::jmax(widthLimit / numberWidth, 0.55f);
    // With a unit line below, the number box rises to 0.75 of its size above centre instead of
    // 0.6.
    const float rise = unit.isNotEmpty() ? 0.75f : 0.6f;
    layout.add({number,
                fonts.get(true, valueSize),
                {cx - 0.9f * rb, cy - rise * valueSize, 1.8f * rb, 1.2f * valueSize},
                juce::Justification::centred,
                valueColour,
                true,
                bodyHalo});
    layout.add({unit,
                fonts.get(true, m.unitSize, 0.16f),
                {cx - 0.8f * rb, cy + 0.45f * valueSize, 1.6f * rb, 12.0f},
                juce::Justification::centred,
                valueColour.withAlpha(0.75f),
                true,
                bodyHalo});

    layout.add({texts.caption.toUpperCase(),
                fonts.get(false, m.captionSize, 0.14f),
                {cx - r - 40.0f, cy + r + m.captionGap, diameter + 80.0f, m.captionHeight},
                juce::Justification::centred,
                inks.dim,
                true,
                shadowHalo});

    // End labels are added only when at least one exists; an empty one of the pair is then dropped
    // by Layout::add.
    if (texts.minLabel.isNotEmpty() || texts.maxLabel.isNotEmpty())
    {
        // Both labels sit at 0.86 r below centre, in 56 px boxes that end or start 0.7 r + 6 from
        // centre, each justified toward the knob.
        const float n = 0.7f * r + 6.0f;
        const float y = cy + 0.86f * r - 6.0f;
        const auto endFont = fonts.get(false, m.endLabelSize, 0.1f);
        layout.add({texts.minLabel.toUpperCase(),
                    endFont,
                    {cx - n - 56.0f, y, 56.0f, 12.0f},
                    juce::Justification::centredRight,
                    inks.dim,
                    true,
                    shadowHalo});
        layout.add({texts.maxLabel.toUpperCase(),
                    endFont,
                    {cx + n, y, 56.0f, 12.0f},
                    juce::Justification::centredLeft,
                    inks.dim,
                    true,
                    shadowHalo});
    }
    return layout;
}
} // namespace sparkkit
