/*
 * Checks how evaluate judges an opened update list for a product name, the running version, a
 * platform key and an optional system version. Each list is built from PayloadFacts, signed with
 * fresh keys and opened with the matching public key before it is judged. The first test drives
 * one list through a table of cases and compares only the verdict kind. The second test checks
 * which release and installer fields the verdict carries.
 */
#include "update/Verdict.h"
#include "SignedLists.h"

#include <gtest/gtest.h>

namespace fennick::update
{
namespace
{
using trillix::test::PayloadFacts;
using trillix::test::signedList;
using trillix::test::SigningKeys;

// Signs the facts' JSON with a new key pair and opens it with that pair's public half, so the list
// is expected to be accepted. The expectation message shows the refusal text if it is not.
Manifest listOf(const PayloadFacts& facts)
{
    const SigningKeys keys;
    auto opened = openManifest(signedList(facts.json(), keys), keys.publicKey, false);
    EXPECT_TRUE(opened.accepted()) << opened.message;
    return opened.manifest;
}

Version v(const char* text)
{
    // Dereferences the parse result unchecked, so callers pass only text that parses.
    return *Version::parse(text);
}

TEST(UpdateVerdict, JudgesTheListForThisProductPlatformAndSystem)
{
    PayloadFacts facts; // Tovalin 1.1 for linux-x86_64
    // The default facts offer 1.1 for linux-x86_64. Moving the only installer to mac-universal
    // leaves linux-x86_64 with none.
    facts.platform = "mac-universal";
    // The value goes into the JSON as it stands, so a string needs its own quotes.
    facts.minOs = "\"10.13\"";
    const auto manifest = listOf(facts);
    // An empty optional stands for a system whose version could not be read.
    const std::optional<Version> unknown;

    const struct
    {
        const char* what;
        const char* product;
        const char* current;
        const char* platform;
        std::optional<Version> os;
        VerdictKind kind;
    } cases[] = {
        {"newer release, system new enough", "Tovalin", "1.0.0", "mac-universal", v("13.4"),
         VerdictKind::updateAvailable},
        {"system exactly the minimum", "Tovalin", "1.0.0", "mac-universal", v("10.13.0"),
         VerdictKind::updateAvailable},
        {"system too old", "Tovalin", "1.0.0", "mac-universal", v("10.12.6"), VerdictKind::systemTooOld},
        {"system unknown", "Tovalin", "1.0.0", "mac-universal", unknown, VerdictKind::updateAvailable},
        {"same release", "Tovalin", "1.1.0", "mac-universal", v("13.4"), VerdictKind::upToDate},
        {"same release, no installer here", "Tovalin", "1.1", "linux-x86_64", unknown, VerdictKind::upToDate},
        {"this build is newer", "Tovalin", "2.0", "mac-universal", v("13.4"), VerdictKind::upToDate},
        {"no installer here", "Tovalin", "1.0.0", "linux-x86_64", unknown,
         VerdictKind::noInstallerForPlatform},
        {"platform keys match exactly", "Tovalin", "1.0.0", "MAC-universal", unknown,
         VerdictKind::noInstallerForPlatform},
        {"product not listed", "Other", "1.0.0", "mac-universal", v("13.4"), VerdictKind::notListed},
        {"product keys match exactly", "tovalin", "1.0.0", "mac-universal", v("13.4"),
         VerdictKind::notListed},
    };
    // The order of the cases shows the priorities. "same release, no installer here" expects
    // upToDate, so a current version wins over a missing installer. "system unknown" expects
    // updateAvailable, so an unreadable system version never blocks an offer. 10.13.0 against a
    // minimum of 10.13 counts as new enough.
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(manifest, c.product, v(c.current), c.platform, c.os).kind, c.kind) << c.what;
}

TEST(UpdateVerdict, CopiesTheReleaseAndTheChosenInstaller)
{
    PayloadFacts facts;
    facts.minOs = "\"5.10\"";
    // With the default linux-x86_64 facts and no known system version, the 5.10 minimum is not
    // checked and an update is offered.
    const auto verdict = evaluate(listOf(facts), "Tovalin", v("1.0.0"), "linux-x86_64", std::nullopt);

    EXPECT_EQ(verdict.kind, VerdictKind::updateAvailable);
    EXPECT_EQ(verdict.name, "Trillix 8-Bit Effect");
    EXPECT_EQ(verdict.notes, "Sharper pitch tracking.");
    EXPECT_EQ(verdict.page, "https://fennick.audio/trillix");
    ASSERT_TRUE(verdict.version.has_value());
    EXPECT_EQ(verdict.version->toString(), "1.1");
    // The one installer offered for the platform is copied both into the list and as the chosen
    // installer.
    EXPECT_EQ(verdict.installers.size(), 1u);
    EXPECT_EQ(verdict.installer.url, "https://dl.fennick.audio/Tovalin-1.1.tar.gz");
    EXPECT_EQ(verdict.installer.size, 1000);
    EXPECT_EQ(verdict.installer.sha256, juce::String::repeatedString("ab", 32));
    EXPECT_EQ(verdict.installer.minOs, "5.10");
    // The current version keeps its three written parts, so 1.0.0 does not print as 1.
    EXPECT_EQ(verdict.current.toString(), "1.0.0");

    // A product missing from the list leaves the release fields empty.
    const auto unlisted = evaluate(listOf(facts), "Other", v("1.0.0"), "linux-x86_64", std::nullopt);
    EXPECT_EQ(unlisted.name, juce::String());
    EXPECT_FALSE(unlisted.version.has_value());
}
} // namespace
} // namespace fennick::update
