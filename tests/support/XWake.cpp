#include "support/XWake.h"

// Xlib's macros (None, Bool, Status) clash with JUCE's names, so this file includes no JUCE.
#include <X11/Xlib.h>

#include <cstdint>

namespace trillix::test
{
void wakeXWindow(void* nativeWindowHandle)
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    const auto window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(nativeWindowHandle));
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.format = 32;
    message.xclient.message_type = XInternAtom(display, "TRILLIX_TEST_WAKE", False);
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
    XCloseDisplay(display);
}
} // namespace trillix::test
