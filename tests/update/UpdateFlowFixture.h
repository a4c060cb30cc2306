/*
 * Shared fixture for the update tests. It serves signed lists and installers from a loopback HTTPS
 * server that answers for both the list host and the download host, and it steers the checker's
 * connections there through a LoopbackRoute. A test usually publishes a list, often built by
 * offer, then calls startChecker, then drives the checker while pumping messages with waitFor or
 * settle. Every file lives in one temporary folder, and downloads go under downloadRoot. Handoff
 * adds a recording xdg-open on PATH for the flows that end by opening the download folder.
 */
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
    // Fixed seed, so every call with the same size yields the same bytes, and a test can serve one
    // copy while the list describes another.
    juce::Random random(1234);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(random.nextInt(256));
    return bytes;
}

// The checksum as coreutils computes it, not as the product does.
inline juce::String sha256sumOf(const juce::File& file)
{
    // sha256sum prints the hex digest, then spaces and the path; only the digest before the first
    // space is kept.
    return trillix::test::runToEnd({"sha256sum", file.getFullPathName()})
        .upToFirstOccurrenceOf(" ", false, false);
}

class UpdateFlow : public ::testing::Test
{
protected:
    UpdateFlow()
    {
        // The card tests' numbers, such as a 460 px card centred at 480, 300, follow from this 960
        // x 600 host.
        host.setSize(960, 600);
        host.setVisible(true);
    }

    ~UpdateFlow() override
    {
        // The checker, and with it any worker it runs, goes first, then the route, and both go
        // before the server, keys and host are destroyed.
        checker.reset();
        route.reset();
    }

    Service service(const juce::String& listPath = "updates/manifest.json") const
    {
        return {"https://" + listHost + "/" + listPath, keys.publicKey, "linux-x86_64", downloadRoot};
    }

    void startChecker(const juce::String& listPath = "updates/manifest.json", bool trustServer = true)
    {
        // With trustServer false the route gets an empty File, so the server's certificate is not
        // supplied for trust.
        route = std::make_unique<trillix::test::LoopbackRoute>(
            server.port(), trustServer ? server.certificate() : juce::File());
        // The checker is built with the product Tovalin at version 1.0.0, which is older than the
        // 1.1 an offer lists.
        checker = std::make_unique<UpdateChecker>("Tovalin", "1.0.0", host, nullptr, service(listPath));
    }

    // Publishes the installer and a list that offers it (as PayloadFacts says, with the
    // installer's true size and checksum unless the facts are changed afterwards).
    PayloadFacts offer(const juce::MemoryBlock& installer, const juce::String& installerPath = installerName)
    {
        // The installer is published under its bare file name, while the URL keeps any prefix such
        // as slow/ or redirect/, which selects how the server answers.
        const auto file = server.publish(installerPath.fromLastOccurrenceOf("/", false, false), installer);
        PayloadFacts facts;
        // The facts hold raw JSON text, so strings carry their own quotes and the size stays a
        // bare number, e.g. 1000.
        facts.allowedHosts = "[\"" + downloadHost + "\"]";
        facts.url = "\"https://" + downloadHost + "/" + installerPath + "\"";
        facts.size = juce::String(static_cast<juce::int64>(installer.getSize()));
        facts.sha256 = "\"" + sha256sumOf(file) + "\"";
        return facts;
    }

    void publishList(const PayloadFacts& facts)
    {
        // Always published at the default list path and signed with this fixture's keys.
        server.publish("updates/manifest.json", trillix::test::signedList(facts.json(), keys));
    }

    bool waitFor(Card card)
    {
        return runMessagesUntil([&] { return checker->card() == card; });
    }

    // Lets every result that is still on its way arrive.
    void settle()
    {
        // Pumps first until the checker reports no work, then for 300 ms more with a condition
        // that never holds, just to deliver anything already posted.
        runMessagesUntil([&] { return !checker->isWorking(); });
        runMessagesUntil([] { return false; }, 300);
    }

    juce::Array<juce::File> downloadFolders() const
    {
        // Counts only direct subfolders named Tovalin-*, so another product's folders are never
        // counted.
        return downloadRoot.findChildFiles(juce::File::findDirectories, false, "Tovalin-*");
    }

    void downloadOffered(const PayloadFacts& facts)
    {
        publishList(facts);
        startChecker();
        checker->checkNow();
        ASSERT_TRUE(waitFor(Card::updateAvailable)) << checker->content().body;
        // Primary on the offer card starts the download.
        checker->primaryClicked();
    }

    trillix::test::TempFolder folder;
    // Declared after folder, which its initialiser uses.
    const juce::File downloadRoot = folder.file("Fennick Updates");
    trillix::test::LoopbackServer server{{listHost, downloadHost}};
    trillix::test::SigningKeys keys;
    juce::Component host;
    std::unique_ptr<trillix::test::LoopbackRoute> route;
    std::unique_ptr<UpdateChecker> checker;
};

// A flow that ends in the hand-off to the desktop's opener.
class Handoff : public UpdateFlow
{
protected:
    // A stand-in for the desktop's opener on PATH, which records what it was asked to open.
    void installOpener(int exitCode)
    {
        const auto bin = folder.file("bin");
        bin.createDirectory();
        const auto opener = bin.getChildFile("xdg-open");
        opener.replaceWithText("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + openedRecord.getFullPathName() +
                                   "'\nexit " + juce::String(exitCode) + "\n",
                               false, false, "\n");
        opener.setExecutePermission(true);
        // Prepends bin so this xdg-open is found first; the destructor restores the PATH captured
        // at construction.
        setPath(bin.getFullPathName() + ":" + originalPath);
    }

    void setPath(const juce::String& path) { ::setenv("PATH", path.toRawUTF8(), 1); }

    ~Handoff() override { ::setenv("PATH", originalPath.toRawUTF8(), 1); }

    void readyToInstall()
    {
        downloadOffered(offer(installerBytes(1000)));
        ASSERT_TRUE(waitFor(Card::readyToInstall)) << checker->content().body;
    }

    // Captured when the fixture is built, before any setPath, so it holds the PATH the test run
    // started with.
    const juce::String originalPath = juce::SystemStats::getEnvironmentVariable("PATH", {});
    const juce::File openedRecord = folder.file("opened.txt");
};

} // namespace fennick::update
