/*
 * Turns the update card's state and facts into the texts and flags it shows. cardContent picks a
 * fixed set per state, filling in the name, versions and notes from the facts; the
 * ready-to-install and installer-open states take their wording from handoffWords. progressText
 * and progressFraction feed the bar shown while downloading and verifying.
 */
#include "update/Card.h"

#include "update/Handoff.h"
#include <ProductIdentity.h>

namespace fennick::update
{
namespace
{
const juce::String ellipsis = juce::String::charToString(0x2026);
} // namespace

CardContent cardContent(Card card, const CardFacts& facts)
{
    const auto name = facts.name.isNotEmpty() ? facts.name : juce::String("this plug-in");
    const auto words = handoffWords(name, facts.version, facts.fileName);
    switch (card)
    {
        case Card::checking:
            // Only a secondary button, Cancel, and no bar: the three flags keep their false
            // defaults.
            return {"Checking for updates" + ellipsis,
                    "Asking the " + juce::String(TOVAProduct::maker) +
                        " update server for the latest version.",
                    {},
                    {},
                    "Cancel"};
        case Card::upToDate:
            return {"You're up to date (" + facts.thisVersion + ")",
                    "There is no newer version of " + name + ".",
                    {},
                    "OK",
                    {}};
        case Card::updateAvailable:
            // The trailing true is showNotes; this is the only state that shows the notes.
            return {"Version " + facts.version + " is available",
                    "You have " + facts.thisVersion + ". What's new:",
                    facts.notes.isNotEmpty() ? facts.notes : juce::String("(No release notes.)"),
                    "Download and install",
                    "Later",
                    true};
        case Card::downloading:
            // showBar is set and indeterminate is not, so the bar shows the share received;
            // verifying below sets both.
            return {"Downloading " + name + " " + facts.version + ellipsis,
                    "You can keep working while it downloads.",
                    {},
                    {},
                    "Cancel",
                    false,
                    true};
        case Card::verifying:
            return {"Checking the download" + ellipsis,
                    "Making sure it is exactly the signed release.",
                    {},
                    {},
                    {},
                    false,
                    true,
                    true};
        case Card::readyToInstall:
            return {"Close your DAW to finish", words.readyBody, {}, words.openButton, "Later"};
        case Card::installerOpen:
            return {words.openTitle, words.openBody, {}, "OK", {}};
        case Card::message:
            return {facts.title, facts.body, {}, "Open download page", "Close"};
        // hidden, like any value outside the listed states, ends in an all-empty content: no
        // title, no buttons, no bar.
        case Card::hidden:
            break;
    }
    return {};
}

juce::String progressText(Card card, const CardFacts& facts)
{
    if (card == Card::verifying)
        return "Checking size and checksum" + ellipsis;
    const auto megabytes = [](juce::int64 bytes)
    { return juce::String(static_cast<double>(bytes) / 1e6, 1); };
    return megabytes(facts.downloaded) + " of " + megabytes(facts.size) + " MB";
}

double progressFraction(const CardFacts& facts)
{
    // A size below 1 gives 0 rather than a division by zero; 1,200,000 of 35,400,000 bytes gives
    // about 0.034.
    return facts.size >= 1 ? static_cast<double>(facts.downloaded) / static_cast<double>(facts.size) : 0.0;
}
} // namespace fennick::update
