#pragma once

#include "LoopbackRoute.h"
#include "LoopbackServer.h"
#include "SignedLists.h"
#include "support/MessageLoop.h"
#include "support/TempFolder.h"
#include "update/UpdateChecker.h"
#include "update/UpdateOverlay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace fennick::update
{
using Card = UpdateChecker::Card;
using trillix::test::PayloadFacts;
using trillix::test::runMessagesUntil;

inline const juce::String listHost = "updates.trillix.test";
inline const juce::String downloadHost = "dl.trillix.test";
inline const juce::String installerName = "Tovalin-1.1-linux-x86_64.tar.gz";

// A deterministic file of the given size.
inline juce::MemoryBlock installerBytes(size_t size)
{
    juce::MemoryBlock bytes(size);
    juce::Random random(1234);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(random.nextInt(256));
    return bytes;
}

// The checksum as coreutils computes it, not as the product does.
inline juce::String sha256sumOf(const juce::File& file)
{
    return trillix::test::runToEnd({"sha256sum", file.getFullPathName()})
        .upToFirstOccurrenceOf(" ", false, false);
}

class UpdateFlow : public ::testing::Test
{
protected:
    UpdateFlow()
    {
        host.setSize(960, 600);
        host.setVisible(true);
    }

    ~UpdateFlow() override
    {
        checker.reset();
        route.reset();
    }

    Service service(const juce::String& listPath = "updates/manifest.json") const
    {
        return {"https://" + listHost + "/" + listPath, keys.publicKey, "linux-x86_64", downloadRoot};
    }

    void startChecker(const juce::String& listPath = "updates/manifest.json", bool trustServer = true)
    {
        route = std::make_unique<trillix::test::LoopbackRoute>(
            server.port(), trustServer ? server.certificate() : juce::File());
        checker = std::make_unique<UpdateChecker>("Tovalin", "1.0.0", host, nullptr, service(listPath));
    }

    // Publishes the installer and a list that offers it (as PayloadFacts says, with the
    // installer's true size and checksum unless the facts are changed afterwards).
    PayloadFacts offer(const juce::MemoryBlock& installer, const juce::String& installerPath = installerName)
    {
        const auto file = server.publish(installerPath.fromLastOccurrenceOf("/", false, false), installer);
        PayloadFacts facts;
        facts.allowedHosts = "[\"" + downloadHost + "\"]";
        facts.url = "\"https://" + downloadHost + "/" + installerPath + "\"";
        facts.size = juce::String(static_cast<juce::int64>(installer.getSize()));
        facts.sha256 = "\"" + sha256sumOf(file) + "\"";
        return facts;
    }

    void publishList(const PayloadFacts& facts)
    {
        server.publish("updates/manifest.json", trillix::test::signedList(facts.json(), keys));
    }

    bool waitFor(Card card)
    {
        return runMessagesUntil([&] { return checker->card() == card; });
    }

    // Lets every result that is still on its way arrive.
    void settle()
    {
        runMessagesUntil([&] { return !checker->isWorking(); });
        runMessagesUntil([] { return false; }, 300);
    }

    juce::Array<juce::File> downloadFolders() const
    {
        return downloadRoot.findChildFiles(juce::File::findDirectories, false, "Tovalin-*");
    }

    void downloadOffered(const PayloadFacts& facts)
    {
        publishList(facts);
        startChecker();
        checker->checkNow();
        ASSERT_TRUE(waitFor(Card::updateAvailable)) << checker->content().body;
        checker->primaryClicked();
    }

    trillix::test::TempFolder folder;
    const juce::File downloadRoot = folder.file("Fennick Updates");
    trillix::test::LoopbackServer server{{listHost, downloadHost}};
    trillix::test::SigningKeys keys;
    juce::Component host;
    std::unique_ptr<trillix::test::LoopbackRoute> route;
    std::unique_ptr<UpdateChecker> checker;
};

} // namespace fennick::update
