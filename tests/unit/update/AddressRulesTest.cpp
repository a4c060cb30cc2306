/*
 * Checks the address rules for installer downloads and for the update list's own address against
 * tables of URLs with their expected verdicts. Installer addresses pass only as https on a host
 * from the given list, with no port or port 443, no user part, no escaped or backslashed host, and
 * no spaces or control characters. Plain-http loopback addresses pass only when local addresses
 * are allowed. The list's own address is checked for scheme, port and characters, but not against
 * a host list.
 */
#include "update/AddressRules.h"
#include "update/UpdateChecker.h"

#include <gtest/gtest.h>

namespace fennick::update
{
namespace
{
TEST(UpdateAddressRules, InstallersComeOnlyFromAllowedHostsOverHttps)
{
    // Two allowed hosts; the cases show that a parent domain, or a longer name that starts with an
    // allowed one, does not match.
    const juce::StringArray hosts{"dl.fennick.audio", "cdn.example.com"};
    // Each case gives the address, whether local addresses are allowed, and the expected verdict.
    const struct
    {
        const char* url;
        bool allowLocal;
        bool allowed;
    } cases[] = {
        {"https://dl.fennick.audio/a.pkg", false, true},
        {"https://dl.fennick.audio:443/a.pkg", false, true},
        {"https://DL.Fennick.Audio/a.pkg", false, true}, // the host is compared in lowercase
        {"https://cdn.example.com?x=1", false, true},
        {"https://cdn.example.com#top", false, true},
        {"https://dl.fennick.audio:8443/a.pkg", false, false},
        {"https://dl.fennick.audio:/a.pkg", false, false},
        {"https://dl.fennick.audio:44x3/a.pkg", false, false},
        {"https://user@dl.fennick.audio/a.pkg", false, false},
        {"https://dl.fennick.audio%2e/a.pkg", false, false},
        {"https://dl.fennick.audio\\@evil.com/a.pkg", false, false},
        {"https://dl.fennick.audio/a b.pkg", false, false},
        {"https://dl.fennick.audio/a.pkg\n", false, false},
        {"https://dl.fennick.audio/a\t.pkg", false, false},
        {"https://dl.fennick.audio/a\r.pkg", false, false},
        {"https://evil.com/a.pkg", false, false},
        {"https://fennick.audio/a.pkg", false, false},
        {"https://dl.fennick.audio.evil.com/a.pkg", false, false},
        {"https:///a.pkg", false, false},
        {"https://", false, false},
        {"https://:443/a.pkg", false, false},
        {"http://dl.fennick.audio/a.pkg", false, false},
        {"http://dl.fennick.audio/a.pkg", true, false},
        {"HTTPS://dl.fennick.audio/a.pkg", false, false},
        {"ftp://dl.fennick.audio/a.pkg", false, false},
        {"dl.fennick.audio/a.pkg", false, false},
        {"http://localhost:8080/list.json", false, false},
        {"http://localhost:8080/list.json", true, true},
        {"http://127.0.0.1/list.json", true, true},
        {"http://127.0.0.2/list.json", true, false},
        {"http://localhost.evil.com/list.json", true, false},
        {"https://localhost/list.json", true, false}, // https still needs an allowed host
    };
    // The streamed address and flag name the failing row, since one test covers every case.
    for (const auto& c : cases)
        EXPECT_EQ(urlAllowed(c.url, hosts, c.allowLocal), c.allowed)
            << c.url << " allowLocal " << c.allowLocal;
}

TEST(UpdateAddressRules, TheListsOwnAddressIsCheckedForSchemePortAndCharactersOnly)
{
    const struct
    {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://updates.fennick.audio/updates/manifest.json", true},
        {"https://Updates.Fennick.Audio/updates/manifest.json", true},
        {"https://anything.example/x", true},
        {"https://updates.fennick.audio:443/updates/manifest.json", true},
        {"https://updates.fennick.audio:8443/updates/manifest.json", false},
        {"http://updates.fennick.audio/updates/manifest.json", false},
        {"https://me@updates.fennick.audio/updates/manifest.json", false},
        {"https:///updates/manifest.json", false},
    };
    // Passing false refuses local addresses; no host list is involved, so any https host with no
    // port or port 443 passes, as the row with an unrelated host shows.
    for (const auto& c : cases)
        EXPECT_EQ(UpdateChecker::urlAllowedForManifest(c.url, false), c.allowed) << c.url;
}
} // namespace
} // namespace fennick::update
