// The card's layout, input handling and drawing, with the checker in its real states.

#include "UpdateFlowFixture.h"

namespace fennick::update
{
namespace
{
// Returns the overlay's direct child with the given component ID, or null when none has it, so
// callers check the pointer before use.
juce::Component* child(UpdateChecker::Overlay& overlay, const juce::String& id)
{
    return overlay.findChildWithID(id);
}

class UpdateCard : public UpdateFlow
{
protected:
    // Publishes a signed list offering a 1000-byte installer, starts the checker on the 960 x 600
    // host and pumps messages until the offer card shows; if it never does, the card's body is
    // printed.
    void offerShown()
    {
        publishList(offer(installerBytes(1000)));
        startChecker();
        checker->checkNow();
        ASSERT_TRUE(waitFor(Card::updateAvailable)) << checker->content().body;
    }
};

TEST_F(UpdateCard, LaysTheCardOutCentredWithButtonsAtTheBottomRight)
{
    offerShown();
    auto& overlay = *checker->overlay();
    const auto card = overlay.cardBounds();
    EXPECT_EQ(overlay.getBounds(), host.getLocalBounds());
    EXPECT_EQ(card.getWidth(), 460); // min(960, 492) - 32
    EXPECT_NEAR(card.getCentreX(), 480, 1);
    EXPECT_NEAR(card.getCentreY(), 300, 1);

    auto* primary = child(overlay, "primary");
    auto* secondary = child(overlay, "secondary");
    ASSERT_TRUE(primary != nullptr && secondary != nullptr);
    EXPECT_TRUE(primary->isVisible() && secondary->isVisible());
    // The primary button sits 22 px in from the card's right and bottom edges, and the secondary
    // is to its left with a 10 px gap on the same row.
    EXPECT_EQ(primary->getRight(), card.getRight() - 22);
    EXPECT_EQ(primary->getBottom(), card.getBottom() - 22);
    EXPECT_EQ(primary->getHeight(), 34);
    EXPECT_EQ(secondary->getBounds().getY(), primary->getY());
    EXPECT_EQ(secondary->getRight(), primary->getX() - 10);
    EXPECT_EQ(secondary->getWidth(), 96); // "Later" needs less than 73 px
    EXPECT_GT(primary->getWidth(), 96);   // "Download and install" needs more
    EXPECT_EQ(primary->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE(primary->getWantsKeyboardFocus() && secondary->getWantsKeyboardFocus());

    // Plenty of room: the notes get 150 - 10 px, and the card holds them with a 10 px gap.
    juce::Component* notes = nullptr;
    for (auto* c : overlay.getChildren())
        if (dynamic_cast<juce::TextEditor*>(c) != nullptr)
            notes = c;
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(notes->getHeight(), 140);
    EXPECT_EQ(notes->getX(), card.getX() + 22);
    // 416 = 460 card width less 22 px padding on each side, so the notes span the card's inner
    // width.
    EXPECT_EQ(notes->getWidth(), 416);
    EXPECT_EQ(dynamic_cast<juce::TextEditor*>(notes)->getText(), "Sharper pitch tracking.");
    EXPECT_EQ(primary->getY() - notes->getBottom(), 20); // the 54 px button row holds 34 px and a 20 px gap
}

TEST_F(UpdateCard, FollowsTheHostWhenItIsResized)
{
    offerShown();
    auto& overlay = *checker->overlay();
    // At 400 px wide the host is narrower than 492, so the card takes 400 - 32 and still fits
    // within the host's height less 32.
    host.setSize(400, 230);
    EXPECT_EQ(overlay.getBounds(), host.getLocalBounds());
    const auto card = overlay.cardBounds();
    EXPECT_EQ(card.getWidth(), 368); // 400 - 32
    EXPECT_LE(card.getHeight(), 230 - 32);
    EXPECT_NEAR(card.getCentreX(), 200, 1);
    EXPECT_NEAR(card.getCentreY(), 115, 1);

    host.setSize(1200, 800);
    EXPECT_EQ(overlay.getBounds(), host.getLocalBounds());
    // At 1200 px wide the width is min(1200, 492) - 32 = 460, the same cap as at 960.
    EXPECT_EQ(overlay.cardBounds().getWidth(), 460);
}

TEST_F(UpdateCard, CoversTheEditorForClicksAndKeys)
{
    juce::TextButton behind("behind");
    host.addAndMakeVisible(behind);
    behind.setBounds(0, 0, 100, 40);
    offerShown();
    auto& overlay = *checker->overlay();
    // The overlay fills the host and sits above the button, so a point over the button hits the
    // overlay.
    EXPECT_EQ(host.getComponentAt(10, 10), &overlay);
    // Ordinary keys and Return are consumed by the overlay, yet Return does not act as the primary
    // button: the offer is still showing afterwards.
    EXPECT_TRUE(overlay.keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(overlay.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(checker->card(), Card::updateAvailable);

    // Escape acts as "Later".
    EXPECT_TRUE(overlay.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(checker->card(), Card::hidden);
    EXPECT_FALSE(overlay.isVisible());
    // Once hidden, the overlay no longer takes hits, so the same point reaches the button behind
    // it.
    EXPECT_EQ(host.getComponentAt(10, 10), &behind);
}

TEST_F(UpdateCard, ABuildWithoutAVersionNumberCannotCheck)
{
    route = std::make_unique<trillix::test::LoopbackRoute>(server.port(), server.certificate());
    // The version "one" can't be read as a version number, so the check ends at once with a
    // message: no messages are pumped and no list is published.
    checker = std::make_unique<UpdateChecker>("Tovalin", "one", host, nullptr, service());
    checker->checkNow();
    EXPECT_EQ(checker->card(), Card::message);
    EXPECT_FALSE(checker->isWorking());
    EXPECT_EQ(checker->content().title, "Couldn't check for updates");
    EXPECT_EQ(checker->content().body, "This build's version (one) is not a version number.");

    // Escape closes a message like "Close".
    checker->escapePressed();
    EXPECT_EQ(checker->card(), Card::hidden);
}
} // namespace
} // namespace fennick::update
