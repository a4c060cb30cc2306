/*
 * Adapts the kit knob for the editor. It places itself from a centre and diameter given in parent
 * coordinates, draws its own compact texts when Small, and adds keyboard control. Arrow, page,
 * Home, End and Delete keys become target values that pass through runInBurst and
 * setValueInGesture, so each lands clamped and as one gesture. Return opens an in-place text field
 * whose accepted text is set the same way. Wheel and key steps that follow each other within
 * burstGapMs go to joinBurstStep instead of running directly. valueChanged keeps the accessible
 * description in step with the caption text.
 */
#include "ui/tovakit/KitKnob.h"

#include "ui/base/MenuPress.h"
#include "ui/base/Palette.h"

#include <cmath>

namespace tovakit
{
namespace
{
// Small knobs get fixed 20/16/17 px margins; other sizes use Knob::boundsFor.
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
    // Knob draws and hit-tests in local coordinates, so the parent-space centre is shifted by the
    // bounds' origin. Example: Small, centre (200,150), diameter 40 gives bounds from (160,114)
    // and local centre (40,36).
    localCentre = knobCentre - bounds.getPosition().toFloat();
    // The small knob keeps its own compact texts, but its body, rings and hit area are the
    // knob's like any other size's.
    setDiameter(diameter);
    setCentre(localCentre);
    // Clicks do not take keyboard focus, so the focus ring comes only from keyboard navigation.
    setMouseClickGrabsKeyboardFocus(false);

    // Stays hidden until Return opens it.
    addChildComponent(valueField);
    valueField.setTitle(knobName + " value");
    valueField.setJustification(juce::Justification::centred);
    valueField.setFont(fonts.get(false, 12.0f, 0.0f));
    // At most 64 px wide, never wider than the knob, and centred on the body.
    const float width = juce::jmin(64.0f, static_cast<float>(getWidth()));
    valueField.setBounds(juce::Rectangle<float>(width, 20.0f).withCentre(localCentre).toNearestInt());
    valueField.onReturnKey = [this] { takeTypedValue(); };
    valueField.onEscapeKey = [this] { closeValueField(); };
    // Losing focus only hides the field; the typed text is not applied.
    valueField.onFocusLost = [this] { valueField.setVisible(false); };
}

sparkkit::Layout KitKnob::kitLayout() const
{
    // Small layout: the name above and the value below, with no halos, caption or end labels; the
    // name dims when disabled.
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
    // Small ignores drawState, so hover or press does not change its text.
    return size == sparkkit::KnobSize::Small ? kitLayout() : sparkkit::Knob::layoutFor(drawState);
}

void KitKnob::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Wheel steps go through the burst logic, so a fast scroll can join one undo step.
    runInBurst([&] { juce::Slider::mouseWheelMove(event, wheel); });
}

bool KitKnob::keyPressed(const juce::KeyPress& key)
{
    // The menu key is consumed only when onMenu is set; otherwise it passes on to other handlers.
    if (vaziv::isMenuKey(key))
    {
        if (onMenu)
            onMenu();
        return onMenu != nullptr;
    }
    if (key == juce::KeyPress(juce::KeyPress::returnKey))
    {
        openValueField();
        return true;
    }
    if (const auto target = keyTarget(key))
    {
        runInBurst([this, value = *target] { setValueInGesture(value); });
        return true;
    }
    return false;
}

std::optional<double> KitKnob::keyTarget(const juce::KeyPress& key) const
{
    const auto mods = key.getModifiers();
    // Shift must be the only modifier; any other combination is left to other handlers.
    const bool shift = mods == juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    if (!shift && mods.isAnyModifierKeyDown())
        return std::nullopt;

    const double length = getMaximum() - getMinimum();
    // Steps are 1% of the range, or 0.1% with Shift: a 0..200 range gives 2 or 0.2. Page keys jump
    // 10%. Results are not clamped here; setValueInGesture does that.
    const double step = length * (shift ? 0.001 : 0.01);
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return getValue() + step;
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return getValue() - step;
    // Shift modifies only the arrows; Shift with page, Home, End or Delete does nothing here.
    if (shift)
        return std::nullopt;
    if (code == juce::KeyPress::pageUpKey)
        return getValue() + 0.1 * length;
    if (code == juce::KeyPress::pageDownKey)
        return getValue() - 0.1 * length;
    if (code == juce::KeyPress::homeKey)
        return getMinimum();
    if (code == juce::KeyPress::endKey)
        return getMaximum();
    // Delete and Backspace reset to the slider's double-click return value.
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        return getDoubleClickReturnValue();
    return std::nullopt;
}

// The first step of a burst makes its undo step as usual; the rest join it.
void KitKnob::runInBurst(const std::function<void()>& step)
{
    const double now = clock();
    // A step continues the burst only when joinBurstStep is set and the previous step came less
    // than burstGapMs ago. The time is updated on every call, so a steady stream stays one burst
    // however long it lasts.
    const bool continuesBurst = joinBurstStep != nullptr && now - lastStepMs < burstGapMs;
    lastStepMs = now;
    if (continuesBurst)
        joinBurstStep(step);
    else
        step();
}

void KitKnob::setValueInGesture(double value)
{
    const ScopedDragNotification gesture(*this);
    // Clamping keeps key steps and typed values inside the range, and the drag scope makes the
    // change one gesture.
    setValue(juce::jlimit(getMinimum(), getMaximum(), value), juce::sendNotificationSync);
}

void KitKnob::openValueField()
{
    // The field opens with the slider's own text for the value, fully selected, so typing replaces
    // it.
    valueField.setText(getTextFromValue(getValue()), false);
    valueField.selectAll();
    valueField.setVisible(true);
    valueField.grabKeyboardFocus();
}

// A typed value in any of the parameter's text forms ("70", "70 %"); text that does not start
// with a number is refused and the field stays open.
void KitKnob::takeTypedValue()
{
    const auto text = valueField.getText().trim();
    // Leading signs and points are stripped only for the check: "-.5" and "+3" pass, while "abc",
    // "%" or a lone "." are refused.
    const auto digits = text.trimCharactersAtStart("+-.");
    if (digits.isEmpty() || !juce::CharacterFunctions::isDigit(digits[0]))
    {
        valueField.selectAll();
        return;
    }
    // The full text, sign and unit included, goes to the slider's parser.
    setValueInGesture(getValueFromText(text));
    closeValueField();
}

void KitKnob::closeValueField()
{
    valueField.setVisible(false);
    // Focus returns to the knob so keyboard control carries on.
    grabKeyboardFocus();
}

void KitKnob::valueChanged()
{
    // The description is refreshed before the repaint, so what a screen reader reads matches the
    // drawn caption.
    refreshCaption();
    repaint();
}

void KitKnob::refreshCaption()
{
    // An unset captionText leaves the description empty.
    setDescription(captionText ? captionText(getValue()) : juce::String());
}
} // namespace tovakit
