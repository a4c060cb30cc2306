// "Check for updates…" in the real editor: the entry in the preset menu, and the check it starts
// with the product's own address and key, answered by the loopback server under that address.

#include "LoopbackRoute.h"
#include "LoopbackServer.h"
#include "SignedLists.h"
#include "support/MessageLoop.h"
#include "unit/editor/EditorFixture.h"
#include "update/UpdateOverlay.h"

#include <vector>

namespace
{
using fennick::update::Card;

const juce::String ellipsis = juce::String::charToString(0x2026);

class EditorUpdateCheck : public trillix::test::EditorFixture
{
protected:
    trillix::test::LoopbackServer server{{"updates.fennick.audio"}};
    trillix::test::LoopbackRoute route{server.port(), server.certificate()};
};

TEST_F(EditorUpdateCheck, TheFullPresetMenuEndsWithTheUpdateCheck)
{
    const auto full = editor().buildMainMenu(true);
    juce::PopupMenu::MenuItemIterator it(full);
    juce::PopupMenu::Item last, beforeLast;
    while (it.next())
    {
        beforeLast = last;
        last = it.getItem();
    }
    EXPECT_EQ(last.itemID, 20005);
    EXPECT_EQ(last.text, "Check for updates" + ellipsis);
    EXPECT_TRUE(beforeLast.isSeparator);

    const auto shortMenu = editor().buildMainMenu(false);
    juce::PopupMenu::MenuItemIterator items(shortMenu, true);
    while (items.next())
        EXPECT_NE(items.getItem().itemID, 20005) << items.getItem().text;
}

TEST_F(EditorUpdateCheck, TheCheckUsesTheProductsAddressAndTrustsOnlyTheProductsKey)
{
    // A well-formed list at the product's address, signed by a key the product does not know.
    const trillix::test::SigningKeys strangers;
    server.publish("updates/manifest.json",
                   trillix::test::signedList(trillix::test::PayloadFacts().json(), strangers));

    editor().chooseMainItem(20005);
    auto& checker = editor().getUpdateChecker();
    EXPECT_EQ(checker.card(), Card::checking);
    ASSERT_NE(checker.overlay(), nullptr);
    EXPECT_EQ(checker.overlay()->getParentComponent(), &editor());
    EXPECT_EQ(checker.overlay()->getBounds(), editor().getLocalBounds());

    ASSERT_TRUE(trillix::test::runMessagesUntil([&] { return checker.card() == Card::message; }));
    EXPECT_EQ(
        checker.content().body,
        "The update information could not be verified (the update list's signature does not verify), so "
        "nothing was downloaded. Please get the latest version from the download page.");

    // Escape closes the card like "Close"; the editor is usable again.
    EXPECT_TRUE(key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(checker.card(), Card::hidden);
    EXPECT_FALSE(checker.overlay()->isVisible());
}

TEST_F(EditorUpdateCheck, TheCardIsAModalDialogThatGivesTheFocusBack)
{
    // A refused list ends on the message card, which has two buttons to cycle through.
    const trillix::test::SigningKeys strangers;
    server.publish("updates/manifest.json",
                   trillix::test::signedList(trillix::test::PayloadFacts().json(), strangers));
    auto& previous = editor().headerKey("Previous preset");
    previous.grabKeyboardFocus();
    ASSERT_TRUE(previous.hasKeyboardFocus(false));

    editor().chooseMainItem(20005);
    auto& checker = editor().getUpdateChecker();
    ASSERT_TRUE(trillix::test::runMessagesUntil([&] { return checker.card() == Card::message; }));
    auto& card = *checker.overlay();
    auto* primary = card.findChildWithID("primary");
    auto* secondary = card.findChildWithID("secondary");
    ASSERT_TRUE(primary != nullptr && secondary != nullptr);
    EXPECT_TRUE(primary->hasKeyboardFocus(false)) << "the focus moves to the card's first button";

    // A screen reader meets the card alone, as a dialog under the card's title.
    const auto top = editor().getAccessibilityHandler()->getChildren();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(&top.front()->getComponent(), &card);
    EXPECT_EQ(top.front()->getRole(), juce::AccessibilityRole::dialogWindow);
    EXPECT_EQ(top.front()->getTitle(), "Couldn't check for updates");

    // Tab and Shift+Tab cycle through the two buttons and never reach the controls behind.
    std::vector<juce::Component*> visited;
    for (const auto& press : {juce::KeyPress(juce::KeyPress::tabKey), juce::KeyPress(juce::KeyPress::tabKey),
                              juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
                              juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)})
    {
        EXPECT_TRUE(key(press));
        visited.push_back(juce::Component::getCurrentlyFocusedComponent());
    }
    const std::vector<juce::Component*> expected{secondary, primary, secondary, primary};
    EXPECT_EQ(visited, expected);

    EXPECT_TRUE(key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(checker.card(), Card::hidden);
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(previous.hasKeyboardFocus(false)) << "the focus returns where it was";
    EXPECT_GT(editor().getAccessibilityHandler()->getChildren().size(), 1u) << "the controls are read again";
}

} // namespace
