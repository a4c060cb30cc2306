#pragma once

#include <juce_core/juce_core.h>

namespace fennick::update
{
// The states of the update card.
enum class Card
{
    hidden = 0,
    checking = 1,
    upToDate = 2,
    updateAvailable = 3,
    downloading = 4,
    verifying = 5,
    readyToInstall = 6,
    installerOpen = 7,
    message = 8
};

// What the card shows; an empty text hides its label or button.
struct CardContent
{
    juce::String title, body, notes, primary, secondary;
    bool showNotes = false, showBar = false, indeterminate = false;
};

// What the texts are made of.
struct CardFacts
{
    juce::String name;          // the release's display name; empty: "this plug-in"
    juce::String version;       // the offered release
    juce::String thisVersion;   // this build
    juce::String notes;         // the release notes
    juce::String fileName;      // the verified download
    juce::String title, body;   // the message card's texts
    juce::int64 downloaded = 0; // bytes so far
    juce::int64 size = 0;       // bytes in all
};

CardContent cardContent(Card card, const CardFacts& facts);

// "1.2 of 35.4 MB" while downloading; the checking text while the download is checked.
juce::String progressText(Card card, const CardFacts& facts);

// The share of the download received; 0 when the size is unknown.
double progressFraction(const CardFacts& facts);

// What the card asks of whoever shows it: its state and facts, and the answers to its buttons.
class CardSource
{
public:
    virtual ~CardSource() = default;

    virtual Card card() const = 0;
    virtual CardFacts facts() const = 0;
    virtual void primaryClicked() = 0;
    virtual void secondaryClicked() = 0;
    virtual void escapePressed() = 0;
};
} // namespace fennick::update
