#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vaziv
{
// True for the press that opens a context menu: the right button, or the left button with Ctrl.
bool isMenuClick(const juce::MouseEvent& event);

// True for the keys that open a context menu: Shift+F10, or the keyboard's own menu key.
bool isMenuKey(const juce::KeyPress& key);

// Offers a screen reader the show-menu action when the control has a menu (onMenu is set). The
// action calls the control's onMenu, which must outlive the actions.
void addShowMenuAction(juce::AccessibilityActions& actions, const std::function<void()>& onMenu);

// Keeps a menu press away from a control's ordinary press handling. A control asks it on mouse
// down, drag and up and passes the event on only when told to, so that a right-click neither
// presses, drags nor (on release) clicks the control.
class MenuPress
{
public:
    // On mouse down: true when this is a menu click, which calls onMenu (when set) and is consumed.
    bool begin(const juce::MouseEvent& event, const std::function<void()>& onMenu);

    // On mouse drag: true while the current press is a menu press (the drag is then ignored).
    bool active() const { return menuPress; }

    // On mouse up: true when the press being released was a menu press; it ends here.
    bool end();

private:
    bool menuPress = false;
};
} // namespace vaziv
