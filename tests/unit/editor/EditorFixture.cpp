#include "EditorFixture.h"

#include "support/MessageLoop.h"
#include "support/XWake.h"

#include <cstdlib>
#include <dlfcn.h>
#include <memory>

namespace trillix::test
{
namespace
{
constexpr auto mouse = juce::MouseInputSource::InputSourceType::mouse;

// A bare X server (Xvfb without a window manager) lacks the atoms a window manager names; the
// framework looks them up once, when it first connects, takes them as given, and the server then
// refuses its windows. Any desktop has them, so they are named here before the framework connects,
// on a connection that stays open (a server without clients forgets its atoms).
bool nameWindowManagerAtoms()
{
    if (std::getenv("DISPLAY") == nullptr)
        return false;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return false;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    const auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    // A virtual server that is resetting (its last client just left) refuses connections for a
    // moment: ask again for up to two seconds before calling it unreachable.
    void* display = nullptr;
    for (int attempt = 0; openDisplay != nullptr && display == nullptr && attempt < 100; ++attempt)
        if ((display = openDisplay(nullptr)) == nullptr)
            juce::Thread::sleep(20);
    if (display == nullptr || internAtom == nullptr)
        return false;
    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
          "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        internAtom(display, name, 0);
    // The connection stays open for the life of the process and closes at its end.
    static const std::unique_ptr<void, void (*)(void*)> connection(
        display,
        [](void* open)
        {
            if (void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
                if (auto closeDisplay = reinterpret_cast<int (*)(void*)>(dlsym(library, "XCloseDisplay")))
                    closeDisplay(open);
        });
    return true;
}

const bool windowManagerAtomsNamed = nameWindowManagerAtoms();
} // namespace

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void EditorFixture::SetUp()
{
    if (!hasDisplay())
        GTEST_SKIP() << "no X display: run the tests through scripts/test.sh or under xvfb-run";
    ASSERT_TRUE(windowManagerAtomsNamed) << "the X display could not be reached";
    harness.prepare(48000.0, 512);
    openEditor();
}

void EditorFixture::TearDown()
{
    dismissMenus();
    closeEditor();
}

void EditorFixture::openEditor()
{
    auto* created = processor().createEditor();
    view.reset(dynamic_cast<VazivEditor*>(created));
    ASSERT_NE(view, nullptr) << "createEditor() must return the product's editor";
    view->setTopLeftPosition(0, 0);
    view->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    view->setVisible(true);
    pump(20);
    // Pop-up menus close at once in an application without the input focus; a desktop's window
    // manager gives a new window the focus, a bare X server does not, so the window takes it here.
    // The X server grants the focus a moment later, and the window then hands it to the editor;
    // a grant handled mid-test would move the keyboard focus back to the editor (away from a
    // control a test has tabbed to, closing a value field), so the test starts once the editor
    // has it. The grant can sit unread in Xlib's queue (see wakeXWindow), and on a loaded
    // machine the window may not be on screen yet when it first asks: it asks again and wakes
    // itself until the editor has the focus.
    if (auto* peer = view->getPeer())
    {
        const auto editorHasFocus = [this]
        { return juce::Component::getCurrentlyFocusedComponent() == view.get(); };
        for (int attempt = 0; attempt < 25 && !editorHasFocus(); ++attempt)
        {
            peer->grabFocus();
            wakeXWindow(peer->getNativeHandle());
            runMessagesUntil(editorHasFocus, 200);
        }
    }
    pump(20);
}

void EditorFixture::closeEditor()
{
    view.reset();
    pump(20);
}

juce::int64 EditorFixture::eventTime()
{
    // Far apart from one test step to the next, so no two presses make a double-click by accident.
    time = std::max(time + 1000, juce::Time::currentTimeMillis());
    return time;
}

void EditorFixture::press(juce::Point<float> at, juce::ModifierKeys mods)
{
    auto* peer = view->getPeer();
    ASSERT_NE(peer, nullptr);
    // Keys held with the click reach the framework as the keyboard's current state.
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent(mouse, at, mods.withoutMouseButtons(), 0.0f, 0.0f, eventTime());
    peer->handleMouseEvent(mouse, at, mods, 0.0f, 0.0f, time + 1);
}

void EditorFixture::release(juce::Point<float> at)
{
    juce::ModifierKeys::currentModifiers = {};
    view->getPeer()->handleMouseEvent(mouse, at, {}, 0.0f, 0.0f, time + 2);
}

void EditorFixture::click(juce::Point<float> at, juce::ModifierKeys mods)
{
    press(at, mods);
    release(at);
}

void EditorFixture::doubleClick(juce::Point<float> at)
{
    click(at);
    auto* peer = view->getPeer();
    peer->handleMouseEvent(mouse, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, time + 60);
    peer->handleMouseEvent(mouse, at, {}, 0.0f, 0.0f, time + 90);
    time += 90;
    pump(10);
}

void EditorFixture::drag(juce::Point<float> from, juce::Point<float> to, int steps)
{
    press(from);
    auto* peer = view->getPeer();
    for (int i = 1; i <= steps; ++i)
    {
        const auto at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        time += 16;
        peer->handleMouseEvent(mouse, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, time);
    }
    time += 16;
    peer->handleMouseEvent(mouse, to, {}, 0.0f, 0.0f, time);
    pump(10);
}

void EditorFixture::wheel(juce::Point<float> at, float deltaY)
{
    juce::MouseWheelDetails details{};
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    view->getPeer()->handleMouseWheel(mouse, at, juce::Time::currentTimeMillis(), details);
}

bool EditorFixture::key(const juce::KeyPress& keyPress)
{
    return view->getPeer()->handleKeyPress(keyPress);
}

juce::Point<float> EditorFixture::centreOf(juce::Component& control)
{
    return view->getLocalArea(&control, control.getLocalBounds()).getCentre().toFloat();
}

void EditorFixture::pump(int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    runMessagesUntil([until] { return juce::Time::getMillisecondCounter() >= until; });
}

void EditorFixture::dismissMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
    pump(20);
}
} // namespace trillix::test
