// The update checker's card in each of its states, over a dimmed stand-in for the editor. The
// card takes its state and texts from a still source here; the live checker feeds it the same
// way. The check of a download (its bar moves with the clock) is drawn by the flow test instead.

#include "framework/ContactSheet.h"
#include "framework/SheetRegistry.h"
#include "ui/base/Palette.h"
#include "ui/vaziv/LookAndFeel.h"
#include "update/UpdateOverlay.h"

#include <memory>

namespace
{
using fennick::update::Card;
using fennick::update::CardFacts;

constexpr int hostWidth = 520;
constexpr int hostHeight = 360;

// A card source that always reports the state and facts it was built with; its click and escape
// handlers do nothing.
class StillCard : public fennick::update::CardSource
{
public:
    StillCard(Card shown, CardFacts known)
        : shownCard(shown)
        , knownFacts(std::move(known))
    {
    }

    Card card() const override { return shownCard; }
    CardFacts facts() const override { return knownFacts; }
    void primaryClicked() override {}
    void secondaryClicked() override {}
    void escapePressed() override {}

private:
    Card shownCard;
    CardFacts knownFacts;
};

// Stands for the editor: its background with a few shapes, so the dimming shows.
class EditorStandIn : public juce::Component
{
public:
    // With the 520 px host, circles start at x = 20, 130, 240, 350 and 460, so five sit under the
    // card, with a 6 px accent bar across the top.
    void paint(juce::Graphics& g) override
    {
        const auto& palette = vaziv::Palette::get();
        g.fillAll(palette.background);
        g.setColour(palette.surface);
        for (int x = 20; x < getWidth(); x += 110)
            g.fillEllipse(static_cast<float>(x), 250.0f, 80.0f, 80.0f);
        g.setColour(palette.accent);
        g.fillRect(20, 20, getWidth() - 40, 6);
    }
};

// Members are built in order: the source first, because the overlay is built from it, then the
// host, then the overlay. Destruction runs in reverse, so the overlay goes before its parent and
// its source.
struct ShownCard
{
    ShownCard(vaziv::LookAndFeel& lookAndFeel, Card card, const CardFacts& facts)
        : source(card, facts)
        , overlay(source)
    {
        host.setLookAndFeel(&lookAndFeel);
        host.setSize(hostWidth, hostHeight);
        host.addAndMakeVisible(overlay);
        overlay.setBounds(host.getLocalBounds());
        // Called last, once the overlay has its source, its parent and the host's full bounds.
        overlay.reconfigure();
    }

    // Removes the look and feel from the host before the host is destroyed; the look and feel in
    // render is declared before the cards, so it outlives them.
    ~ShownCard() { host.setLookAndFeel(nullptr); }

    StillCard source;
    EditorStandIn host;
    fennick::update::UpdateChecker::Overlay overlay;
};

juce::Image render(float scale)
{
    vaziv::LookAndFeel lookAndFeel(vaziv::Fonts::embedded());
    CardFacts facts;
    facts.name = "Trillix 8-Bit Effect";
    facts.version = "1.1";
    facts.thisVersion = "1.0.0";
    facts.notes = "Sharper pitch tracking for fast runs.\nThe HANDHELD speaker no longer clips on loud "
                  "consonants.\nMIDI learn remembers controllers per preset.";
    facts.fileName = "Tovalin-1.1-linux-x86_64.tar.gz";
    // 1200000 of 35400000 bytes is the "1.2 of 35.4 MB" in the downloading caption.
    facts.downloaded = 1200000;
    facts.size = 35400000;
    // The message and no-notes cards use copies of the shared facts with one or two fields
    // changed.
    auto message = facts;
    message.title = "Couldn't check for updates";
    message.body = "No answer from the update server (the update server answered 404). Check your internet "
                   "connection and try again, or get the latest version from the download page.";
    auto noNotes = facts;
    noNotes.notes = {};

    // Each card is on the heap and never moves, so the sheet's references to its host stay valid
    // until render returns.
    const std::pair<const char*, std::unique_ptr<ShownCard>> cards[] = {
        {"1 checking", std::make_unique<ShownCard>(lookAndFeel, Card::checking, facts)},
        {"2 up to date", std::make_unique<ShownCard>(lookAndFeel, Card::upToDate, facts)},
        {"3 update available", std::make_unique<ShownCard>(lookAndFeel, Card::updateAvailable, facts)},
        {"3 update available, no release notes",
         std::make_unique<ShownCard>(lookAndFeel, Card::updateAvailable, noNotes)},
        {"4 downloading: 1.2 of 35.4 MB", std::make_unique<ShownCard>(lookAndFeel, Card::downloading, facts)},
        {"6 ready: the folder opens next",
         std::make_unique<ShownCard>(lookAndFeel, Card::readyToInstall, facts)},
        {"7 the download folder is open",
         std::make_unique<ShownCard>(lookAndFeel, Card::installerOpen, facts)},
        {"8 message", std::make_unique<ShownCard>(lookAndFeel, Card::message, message)},
    };

    const char* rows[] = {"Checking, and nothing newer", "A newer release offered", "Downloading, and ready",
                          "Handed over, and a message"};
    gallery::ContactSheet sheet("Update card");
    // Two cards per row: cards 0 and 1 open the first row, and cards 6 and 7 share the fourth, so
    // the eight cards use all four row titles.
    for (size_t i = 0; i < std::size(cards); ++i)
    {
        if (i % 2 == 0)
            sheet.row(rows[i / 2], hostWidth, hostHeight);
        sheet.cell(cards[i].first, cards[i].second->host);
    }
    return sheet.render(scale);
}

// Registered as "update-card".
const gallery::RegisterSheet sheet("update-card", render);
} // namespace
