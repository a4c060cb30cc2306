/*
 * Drives a component with synthesised mouse events, and paints components or drawing functions
 * into images at a chosen scale. Every event is built by event(), which stamps a fresh, strictly
 * increasing time and the last press position. Because press records that position, dragTo and
 * release report the right down position only after a press.
 */
#include "UiEvents.h"

namespace trillix::test
{
juce::MouseEvent Mouse::event(juce::Point<float> position, juce::ModifierKeys mods, int clicks,
                              bool dragged) const
{
    // Pre-incrementing the counter gives each event a distinct, later time, starting one
    // millisecond past the initial value.
    const juce::Time now(++eventMs);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                            now, downPosition, now, clicks, dragged);
}

void Mouse::press(juce::Point<float> position, juce::ModifierKeys mods)
{
    downPosition = position;
    // An enter with no buttons comes first, as a real pointer arrives before it presses.
    target.mouseEnter(event(position, juce::ModifierKeys()));
    target.mouseDown(event(position, mods));
}

void Mouse::dragTo(juce::Point<float> position, juce::ModifierKeys mods)
{
    // Dragged is set true so the component treats the move as a drag rather than a click.
    target.mouseDrag(event(position, mods, 1, true));
}

void Mouse::release(juce::Point<float> position, juce::ModifierKeys mods)
{
    target.mouseUp(event(position, mods));
}

void Mouse::drag(juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods)
{
    press(from, mods);
    dragTo(to, mods);
    release(to, mods);
}

void Mouse::click(juce::Point<float> position, juce::ModifierKeys mods)
{
    press(position, mods);
    release(position, mods);
}

void Mouse::wheel(juce::Point<float> position, float deltaY)
{
    juce::MouseWheelDetails details{};
    details.deltaY = deltaY;
    target.mouseWheelMove(event(position, juce::ModifierKeys()), details);
}

juce::Image render(int width, int height, float scale, const std::function<void(juce::Graphics&)>& paint)
{
    // The pixel size is the design size times the scale, rounded, and the image starts cleared;
    // for example, 100 by 40 at scale 1.5 gives 150 by 60.
    juce::Image image(juce::Image::ARGB, juce::roundToInt(float(width) * scale),
                      juce::roundToInt(float(height) * scale), true);
    juce::Graphics g(image);
    // The transform lets paint draw in design coordinates while the image holds display pixels.
    g.addTransform(juce::AffineTransform::scale(scale));
    paint(g);
    return image;
}

juce::Image render(juce::Component& component, float scale)
{
    return render(component.getWidth(), component.getHeight(), scale,
                  [&component](juce::Graphics& g) { component.paintEntireComponent(g, true); });
}
} // namespace trillix::test
