/*
 * Tests the notices overlay inside a plain component that plays the editor: the panel's size and
 * position for several editor sizes, opening with the embedded notices text, and closing by a
 * click outside the panel, Close or Escape. The overlay's text field and Close button exist only
 * while it is open. Dismissing queues their release on the message loop, so tests call
 * runMessagesUntil before checking it. Reopening before that release keeps the same children, and
 * a queued release or a menu action that runs after the overlay is destroyed must do nothing.
 */
#include "notices/NoticesOverlay.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// The notices overlay as the editor holds it: a child covering the editor, opened from the menu
// and closed by Close, Escape or a click beside the panel.
namespace
{
// Builds a left-button press at a point in the component's own coordinates, with the component as
// both target and originator, one click and no drag. This lets mouseDown be called directly
// without a native window.
juce::MouseEvent pressAt(juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &component,
            &component,
            now,
            position,
            now,
            1,
            false};
}

struct Editor
{
    Editor(int width, int height)
    {
        editor.setSize(width, height);
        // The overlay takes keyboard focus and catches clicks for itself and its children, so
        // keyPressed and mouseDown reach it.
        overlay.setWantsKeyboardFocus(true);
        overlay.setInterceptsMouseClicks(true, true);
        // addChildComponent adds the overlay hidden, which is why the open test starts with
        // isVisible false.
        editor.addChildComponent(overlay);
        // The overlay covers the whole editor, so a click beside the panel still lands on the
        // overlay.
        overlay.setBounds(editor.getLocalBounds());
    }
    juce::Component editor;
    fennicknotices::Overlay overlay;
};

// True before the first open and again once the deferred release has run after dismiss.
bool childrenReleased(const fennicknotices::Overlay& overlay)
{
    return overlay.textField() == nullptr && overlay.closeButton() == nullptr;
}
} // namespace

TEST(NoticesOverlay, PanelGeometry)
{
    const struct
    {
        int width, height;
        juce::Rectangle<int> panel;
    } cases[] = {
        {960, 600, {120, 20, 720, 560}},  {1920, 1200, {600, 320, 720, 560}},
        {100, 100, {-50, -30, 200, 160}},                                 // never smaller than 200 x 160
        {240, 200, {20, 20, 200, 160}},   {761, 601, {20, 20, 720, 560}}, // integer halving
    };
    for (const auto& c : cases)
    {
        fennicknotices::Overlay overlay;
        overlay.setSize(c.width, c.height);
        EXPECT_EQ(overlay.panelBounds(), c.panel) << c.width << " x " << c.height;
    }
}

TEST(NoticesOverlay, OpensWithTheEmbeddedNoticesLaidOutInThePanel)
{
    Editor e(960, 600);
    EXPECT_FALSE(e.overlay.isVisible());
    EXPECT_TRUE(childrenReleased(e.overlay));

    e.overlay.open();
    ASSERT_TRUE(e.overlay.isVisible());
    ASSERT_NE(e.overlay.textField(), nullptr);
    ASSERT_NE(e.overlay.closeButton(), nullptr);

    const auto& text = *e.overlay.textField();
    // The text sits 16 px in from each side of the 120..840 panel. Its right edge, 136+688 = 824,
    // lines up with Close's right edge, 728+96.
    EXPECT_EQ(text.getBounds(), juce::Rectangle<int>(136, 64, 688, 460));
    EXPECT_EQ(e.overlay.closeButton()->getBounds(), juce::Rectangle<int>(728, 534, 96, 28));
    EXPECT_EQ(e.overlay.closeButton()->getButtonText(), "Close");
    EXPECT_TRUE(text.isReadOnly());
    EXPECT_TRUE(text.isMultiLine());
    EXPECT_TRUE(text.getText().startsWith("Trillix 8-Bit Effect includes"));
    EXPECT_TRUE(text.getText().contains("libebur128"));
    EXPECT_EQ(text.getCaretPosition(), 0);
    EXPECT_EQ(text.getText(), fennicknotices::Overlay::noticesText());
}

TEST(NoticesOverlay, ClicksInsideThePanelKeepItClicksBesideCloseIt)
{
    Editor e(960, 600);
    e.overlay.open();

    // Both points lie inside the panel, which spans x 120..840 and y 20..580. The dismissing click
    // at x 60 falls left of it.
    for (const auto& inside : {juce::Point<float>(130.0f, 30.0f),   // on the title
                               juce::Point<float>(830.0f, 570.0f)}) // panel corner area beside Close
    {
        e.overlay.mouseDown(pressAt(e.overlay, inside));
        EXPECT_TRUE(e.overlay.isVisible()) << inside.toString();
    }

    e.overlay.mouseDown(pressAt(e.overlay, {60.0f, 300.0f})); // on the dimmed area
    EXPECT_FALSE(e.overlay.isVisible());
    // The children are released later on the message loop, not inside mouseDown.
    EXPECT_TRUE(trillix::test::runMessagesUntil([&] { return childrenReleased(e.overlay); }));
}

TEST(NoticesOverlay, CloseButtonDismisses)
{
    Editor e(960, 600);
    e.overlay.open();
    e.overlay.closeButton()->triggerClick();
    EXPECT_TRUE(trillix::test::runMessagesUntil([&] { return !e.overlay.isVisible(); }));
    EXPECT_TRUE(trillix::test::runMessagesUntil([&] { return childrenReleased(e.overlay); }));
}

TEST(NoticesOverlay, EscapeClosesOtherKeysGoToTheText)
{
    Editor e(960, 600);
    e.overlay.open();

    // The overlay passes command-A on to the text field, which selects every character.
    const juce::KeyPress selectAll('a', juce::ModifierKeys::commandModifier, 0);
    EXPECT_TRUE(e.overlay.keyPressed(selectAll));
    EXPECT_EQ(e.overlay.textField()->getHighlightedRegion().getLength(),
              e.overlay.textField()->getTotalNumChars());
    EXPECT_FALSE(e.overlay.keyPressed(juce::KeyPress('x'))); // not for us: passed on
    EXPECT_TRUE(e.overlay.isVisible());

    EXPECT_TRUE(e.overlay.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(e.overlay.isVisible());
}

TEST(NoticesOverlay, ReopeningBeforeTheReleaseKeepsTheChildren)
{
    Editor e(960, 600);
    e.overlay.open();
    const auto* text = e.overlay.textField();
    const auto shown = text->getText();

    e.overlay.dismiss();
    e.overlay.open(); // before the deferred release has run
    // The predicate never succeeds, so the loop runs to its limit and executes the release queued
    // by the first dismiss, which must now leave the children alone.
    trillix::test::runMessagesUntil([] { return false; }, 100);
    EXPECT_TRUE(e.overlay.isVisible());
    EXPECT_EQ(e.overlay.textField(), text);

    // Closed and opened again after the release: new children, same text.
    e.overlay.dismiss();
    EXPECT_TRUE(trillix::test::runMessagesUntil([&] { return childrenReleased(e.overlay); }));
    e.overlay.open();
    ASSERT_NE(e.overlay.textField(), nullptr);
    EXPECT_EQ(e.overlay.textField()->getText(), shown);
}

TEST(NoticesOverlay, ReleaseAfterTheOverlayIsGoneDoesNothing)
{
    auto e = std::make_unique<Editor>(960, 600);
    e->overlay.open();
    e->overlay.dismiss();
    // The editor and overlay are destroyed while their release is still queued. The test passes if
    // running that release afterwards does not crash.
    e.reset();
    trillix::test::runMessagesUntil([] { return false; }, 100);
    SUCCEED();
}

TEST(NoticesOverlay, MenuItemOpensTheOverlayWhileItExists)
{
    auto e = std::make_unique<Editor>(960, 600);
    juce::PopupMenu menu;
    fennicknotices::addMenuItem(menu, e->overlay);

    juce::PopupMenu::MenuItemIterator items(menu);
    ASSERT_TRUE(items.next());
    const auto item = items.getItem();
    EXPECT_EQ(item.text, juce::String(juce::CharPointer_UTF8("Third-party notices\xe2\x80\xa6")));
    ASSERT_TRUE(item.action != nullptr);

    item.action();
    EXPECT_TRUE(e->overlay.isVisible());

    e.reset();
    // The menu item's action outlives the overlay and must notice that it has gone.
    item.action(); // the overlay has gone with its editor: nothing happens
    SUCCEED();
}
