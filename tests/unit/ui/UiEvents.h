#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace trillix::test
{
// Mouse events delivered straight to a component, as its peer would deliver them, without a
// window or a display.
class Mouse
{
public:
    explicit Mouse(juce::Component& component)
        : target(component)
    {
    }

    static juce::ModifierKeys left(int extra = 0)
    {
        return juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | extra);
    }
    static juce::ModifierKeys right() { return juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier); }
    static juce::ModifierKeys ctrlLeft() { return left(juce::ModifierKeys::ctrlModifier); }

    juce::MouseEvent event(juce::Point<float> position, juce::ModifierKeys mods, int clicks = 1,
                           bool dragged = false) const;

    void press(juce::Point<float> position, juce::ModifierKeys mods = left());
    void dragTo(juce::Point<float> position, juce::ModifierKeys mods = left());
    void release(juce::Point<float> position, juce::ModifierKeys mods = left());
    // Press at from, drag to to, release there.
    void drag(juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left());
    void click(juce::Point<float> position, juce::ModifierKeys mods = left());
    void wheel(juce::Point<float> position, float deltaY);

private:
    juce::Component& target;
    juce::Point<float> downPosition;
    // Every event gets its own time: the slider ignores a wheel event with the time of the last one.
    mutable juce::int64 eventMs = 1'000'000;
};

// The component painted into an image at a display scale (1 = one pixel per design pixel).
juce::Image render(juce::Component& component, float scale = 1.0f);
// An image of the given design size painted by the function at a display scale.
juce::Image render(int width, int height, float scale, const std::function<void(juce::Graphics&)>& paint);
} // namespace trillix::test
