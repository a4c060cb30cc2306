/*
 * Implements the kit's rotary slider: it derives a hover, down, focus and learn state, paints the
 * body through its KnobPainter and the texts through knobLayout, and exposes itself to screen
 * readers. The mouse handlers first let menuPress claim a menu click, so such a press reaches
 * neither the slider nor its value. Other drags are rescaled through dragPosition before
 * juce::Slider sees them. paint() reads state() once and passes it to paintState, so painter and
 * layout draw from the same state. The accessibility classes wrap the same slider value and onMenu
 * callback.
 */
#include "ui/sparkkit/Knob.h"

#include <cmath>
#include <memory>

namespace sparkkit
{
namespace
{
// Pixels of mouse travel for a full sweep, so smaller knobs need less travel. Large falls out of
// the switch to the final return, as would any unlisted size.
double dragSensitivity(KnobSize size)
{
    switch (size)
    {
        case KnobSize::Medium:
            return 220.0;
        case KnobSize::Small:
            return 160.0;
        case KnobSize::Large:
            break;
    }
    return 260.0;
}

// The bounds leave room for the label above, the caption and end labels below, and the glow
// around the body.
struct Margins
{
    float side, top, bottom;
};

// Large, and any unlisted size, fall through to the final return. The Small margins equal the
// fixed ones that tovakit's kitBounds uses.
Margins marginsFor(KnobSize size)
{
    switch (size)
    {
        case KnobSize::Medium:
            return {40.0f, 23.0f, 22.0f};
        case KnobSize::Small:
            return {20.0f, 16.0f, 17.0f};
        case KnobSize::Large:
            break;
    }
    return {40.0f, 28.0f, 46.0f};
}

// The knob's value for a screen reader, in its parameter's own texts. A change made this way is
// one drag, so the host sees it as a gesture as it sees a mouse drag.
class KnobValue final : public juce::AccessibilityValueInterface
{
public:
    explicit KnobValue(juce::Slider& shown)
        : knob(shown)
    {
    }

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return knob.getValue(); }
    void setValue(double newValue) override
    {
        // Synchronous notification, so listeners get the value before the drag scope closes.
        const juce::Slider::ScopedDragNotification drag(knob);
        knob.setValue(newValue, juce::sendNotificationSync);
    }
    juce::String getCurrentValueAsString() const override { return knob.getTextFromValue(knob.getValue()); }
    void setValueAsString(const juce::String& text) override { setValue(knob.getValueFromText(text)); }
    AccessibleValueRange getRange() const override
    {
        // A zero interval means a continuous slider, and the step falls back to 1% of the range;
        // for example 0..200 gives a step of 2.
        const double interval = knob.getInterval();
        return {{knob.getMinimum(), knob.getMaximum()},
                interval != 0.0 ? interval : (knob.getMaximum() - knob.getMinimum()) * 0.01};
    }

private:
    juce::Slider& knob;
};

// A knob as a slider whose menu (MIDI learn in the editor) a screen reader can open, as
// Shift+F10 and a right click do.
class KnobAccessibility final : public juce::AccessibilityHandler
{
public:
    explicit KnobAccessibility(Knob& shown)
        : juce::AccessibilityHandler(shown, juce::AccessibilityRole::slider, actionsFor(shown),
                                     Interfaces{std::make_unique<KnobValue>(shown)})
        , knob(shown)
    {
    }

    juce::String getHelp() const override { return knob.getTooltip(); }

private:
    // Static because it runs in the base-class initialiser, before the knob member is bound.
    static juce::AccessibilityActions actionsFor(Knob& knob)
    {
        juce::AccessibilityActions actions;
        vaziv::addShowMenuAction(actions, knob.onMenu);
        return actions;
    }

    Knob& knob;
};
} // namespace

Knob::Knob(const KitFonts& kitFonts, Finish knobFinish, KnobSize knobSize, const juce::String& name,
           juce::Colour accentColour)
    : juce::Slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
    , fonts(kitFonts)
    , finish(knobFinish)
    , size(knobSize)
    , accent(accentColour)
    , knobPainter(knobFinish, knobSize, accentColour)
{
    // The angles are shared with KnobPainter, so the drag range matches the drawn sweep. The true
    // flag stops the value at the ends instead of wrapping round.
    setRotaryParameters(KnobPainter::startAngle, KnobPainter::endAngle, true);
    setMouseDragSensitivity(static_cast<int>(dragSensitivity(size)));
    // The false flag lets no key switch to velocity mode, which leaves Shift free for the fine
    // drag.
    setVelocityModeParameters(1.0, 1, 0.0, false, juce::ModifierKeys::noModifiers);
    // No popup value bubble, because the value is drawn inside the knob.
    setPopupDisplayEnabled(false, false, nullptr);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setName(name);
    setTitle(name);
    // The label above the body starts as the name, and callers may change texts afterwards.
    texts.label = name;
    setWantsKeyboardFocus(true);
}

// Floors the top-left and ceils the bottom-right so the integer bounds enclose the float body.
// Example: Large, centre (200,150), diameter 160 gives r 80 and margins 40/28/46, hence left 80,
// top 42, right 320, bottom 276.
juce::Rectangle<int> Knob::boundsFor(KnobSize size, juce::Point<float> centre, float diameter)
{
    const auto m = marginsFor(size);
    const float r = diameter / 2;
    const int left = static_cast<int>(std::floor(centre.x - r - m.side));
    const int top = static_cast<int>(std::floor(centre.y - r - m.top));
    const int right = static_cast<int>(std::ceil(centre.x + r + m.side));
    const int bottom = static_cast<int>(std::ceil(centre.y + r + m.bottom));
    return juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom);
}

State Knob::state() const
{
    // While a menu press is in progress, the knob shows neither hover nor down, so a right click
    // does not light it up.
    const bool menu = menuPress.active();
    State s;
    s.hover = isMouseOverOrDragging() && !menu;
    s.down = isMouseButtonDown() && !menu;
    s.disabled = !isEnabled();
    // The focus ring shows only for keyboard focus with the mouse away, so it is not drawn under
    // the pointer.
    s.focus = hasKeyboardFocus(false) && !isMouseOver();
    s.learn = learning;
    return s;
}

// Value and caption are recomputed from the current value on each call, while the stored texts
// supply label and end labels. An unset callback leaves its text empty, and Layout::add drops
// empty texts.
Layout Knob::layoutFor(State drawState) const
{
    auto current = texts;
    current.value = valueText ? valueText(getValue()) : juce::String();
    current.caption = captionText ? captionText(getValue()) : juce::String();
    return knobLayout(fonts, finish, size, centre, diameter, current, drawState, accent,
                      knobPainter.insideInk());
}

void Knob::paintState(juce::Graphics& g, State drawState)
{
    // Body first, then texts, so the texts land on top of the body.
    knobPainter.draw(g, drawState, centre, diameter, proportion());
    layoutFor(drawState).draw(g);
}

void Knob::paint(juce::Graphics& g)
{
    paintState(g, state());
}

// Only a disc 4 px larger than the body radius takes the mouse, so clicks in the margins reserved
// for texts and glow go to whatever lies beneath.
bool Knob::hitTest(int x, int y)
{
    return centre.getDistanceFrom({static_cast<float>(x), static_cast<float>(y)}) <= diameter / 2 + 4.0f;
}

void Knob::mouseEnter(const juce::MouseEvent& event)
{
    juce::Slider::mouseEnter(event);
    // Hover changes state(), which the slider alone does not repaint for.
    repaint();
}

void Knob::mouseExit(const juce::MouseEvent& event)
{
    juce::Slider::mouseExit(event);
    repaint();
}

void Knob::mouseDown(const juce::MouseEvent& event)
{
    // A press that menuPress claims returns before the slider sees it, so the value never moves.
    if (menuPress.begin(event, onMenu))
        return;
    // Both positions restart at the press, so an offset built up by Shift in an earlier drag is
    // not carried over.
    dragPosition = lastMousePosition = event.position;
    juce::Slider::mouseDown(event);
}

void Knob::mouseDrag(const juce::MouseEvent& event)
{
    if (menuPress.active())
        return;
    const auto moved = event.position - lastMousePosition;
    lastMousePosition = event.position;
    // Shift scales only the step since the last event: a 30 px move with Shift adds 3 px. The
    // slider then sees a position that lags the real mouse.
    dragPosition += event.mods.isShiftDown() ? moved / fineDragDivisor : moved;
    juce::Slider::mouseDrag(event.withNewPosition(dragPosition));
}

void Knob::mouseUp(const juce::MouseEvent& event)
{
    // The slider finishes only a press that was not a menu press.
    if (!menuPress.end())
        juce::Slider::mouseUp(event);
    repaint();
}

void Knob::focusGained(FocusChangeType cause)
{
    juce::Slider::focusGained(cause);
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    return std::make_unique<KnobAccessibility>(*this);
}

void Knob::focusLost(FocusChangeType cause)
{
    juce::Slider::focusLost(cause);
    repaint();
}
} // namespace sparkkit
