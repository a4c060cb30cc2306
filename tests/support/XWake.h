#pragma once

namespace trillix::test
{
// Sends the window a message nobody answers, from a second connection to the X server.
//
// Xlib keeps the events that arrive together with a reply (the focus grant that comes with the
// answer to "who has the focus?") in its own queue; the message loop waits for the connection
// to have something to read, so it does not see them until the next event arrives. On a loaded
// machine that can be seconds later, in the middle of a test. This message is that next event.
void wakeXWindow(void* nativeWindowHandle);
} // namespace trillix::test
