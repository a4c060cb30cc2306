// The whole update conversation against a real HTTPS server on 127.0.0.1: the checker fetches a
// signed list, downloads, verifies and hands over, and the card shows every outcome.

#include "UpdateFlowFixture.h"

#include <set>
#include <sys/stat.h>

namespace fennick::update
{
namespace
{
// A list version of 1.0 is not newer than the build's 1.0.0, so the card says up to date.
TEST_F(UpdateFlow, SaysUpToDateWhenTheListHasNothingNewer)
{
    PayloadFacts facts;
    facts.version = "\"1.0\"";
    publishList(facts);
    startChecker();

    checker->checkNow();
    // checkNow switches to the checking card at once, before any reply arrives.
    EXPECT_EQ(checker->card(), Card::checking);
    EXPECT_EQ(checker->content().title, juce::String::fromUTF8("Checking for updates\xe2\x80\xa6"));
    ASSERT_TRUE(waitFor(Card::upToDate)) << checker->content().body;

    const auto content = checker->content();
    EXPECT_EQ(content.title, "You're up to date (1.0.0)");
    EXPECT_EQ(content.body, "There is no newer version of Trillix 8-Bit Effect.");
    EXPECT_EQ(content.primary, "OK");
    EXPECT_EQ(content.secondary, "");
    ASSERT_NE(checker->overlay(), nullptr);
    EXPECT_TRUE(checker->overlay()->isVisible());
    EXPECT_EQ(checker->overlay()->getBounds(), host.getLocalBounds());

    // OK on the up-to-date card hides both the card and the overlay.
    checker->primaryClicked();
    EXPECT_EQ(checker->card(), Card::hidden);
    EXPECT_FALSE(checker->overlay()->isVisible());
}

TEST_F(UpdateFlow, AProductMissingFromTheListIsUpToDate)
{
    PayloadFacts facts;
    // The list has no entry for Tovalin, and the body then says "this plug-in" in place of the
    // product's display name.
    facts.product = "SomeOtherPlugin";
    publishList(facts);
    startChecker();
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::upToDate)) << checker->content().body;
    EXPECT_EQ(checker->content().body, "There is no newer version of this plug-in.");
}

TEST_F(UpdateFlow, OffersANewerReleaseWithItsNotes)
{
    publishList(offer(installerBytes(1000)));
    startChecker();
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::updateAvailable)) << checker->content().body;

    const auto content = checker->content();
    // The offer shows the list's version and notes next to the build's own version.
    EXPECT_EQ(content.title, "Version 1.1 is available");
    EXPECT_EQ(content.body, "You have 1.0.0. What's new:");
    EXPECT_TRUE(content.showNotes);
    EXPECT_EQ(content.notes, "Sharper pitch tracking.");
    EXPECT_EQ(content.primary, "Download and install");
    EXPECT_EQ(content.secondary, "Later");
}

TEST_F(UpdateFlow, DownloadsWithProgressIntoAPrivateFolderAndChecksTheFile)
{
    // 600000 bytes on the slow path take long enough for several progress reports before the end.
    const auto installer = installerBytes(600000);
    downloadOffered(offer(installer, "slow/" + installerName));
    EXPECT_EQ(checker->card(), Card::downloading);
    EXPECT_EQ(checker->content().title,
              juce::String::fromUTF8("Downloading Trillix 8-Bit Effect 1.1\xe2\x80\xa6"));

    std::set<double> fractionsSeen;
    // Records each distinct progress fraction while pumping, and stops on either the ready card or
    // a failure message, so a failed download ends the wait too.
    ASSERT_TRUE(runMessagesUntil(
        [&]
        {
            fractionsSeen.insert(checker->progressFraction());
            return checker->card() == Card::readyToInstall || checker->card() == Card::message;
        }))
        << checker->content().body;
    ASSERT_EQ(checker->card(), Card::readyToInstall) << checker->content().body;

    // The slow path sends 37 pieces 40 ms apart: several reports in between, and the last one.
    EXPECT_GE(fractionsSeen.size(), 4u);
    EXPECT_EQ(*fractionsSeen.rbegin(), 1.0);
    // 600000 bytes read as 0.6 MB, so the text counts a megabyte as a million bytes and shows one
    // decimal.
    EXPECT_EQ(checker->progressText(), "0.6 of 0.6 MB");

    const auto file = checker->installerFile();
    EXPECT_EQ(file.getFileName(), installerName);
    // The file sits in its own Tovalin-* folder directly under the download root.
    EXPECT_EQ(file.getParentDirectory().getParentDirectory(), downloadRoot);
    EXPECT_TRUE(file.getParentDirectory().getFileName().startsWith("Tovalin-"));
    juce::MemoryBlock saved;
    ASSERT_TRUE(file.loadFileAsData(saved));
    EXPECT_EQ(saved, installer);

    struct stat info
    {
    };
    ASSERT_EQ(::stat(file.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    // Both the per-download folder and the download root are open to their owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(downloadRoot.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const auto content = checker->content();
    EXPECT_EQ(content.title, "Close your DAW to finish");
    EXPECT_EQ(content.primary, "Open the download folder");
    EXPECT_EQ(content.secondary, "Later");
}

TEST_F(UpdateFlow, ANewDownloadRemovesTheProductsEarlierFolders)
{
    downloadRoot.createDirectory();
    const auto earlier = downloadRoot.getChildFile("Tovalin-0123");
    // create() also makes the Tovalin-0123 folder, which stands for a folder left by an earlier
    // download.
    earlier.getChildFile("old.tar.gz").create();
    const auto otherProduct = downloadRoot.getChildFile("Othello-0123");
    otherProduct.createDirectory();

    downloadOffered(offer(installerBytes(1000)));
    ASSERT_TRUE(waitFor(Card::readyToInstall)) << checker->content().body;
    // The same product's earlier folder is gone and the other product's folder stays, leaving only
    // the new download folder.
    EXPECT_FALSE(earlier.exists());
    EXPECT_TRUE(otherProduct.isDirectory());
    EXPECT_EQ(downloadFolders().size(), 1);
}

TEST_F(UpdateFlow, CancellingADownloadRemovesItsFolderAndShowsNothingLater)
{
    // 3000000 bytes on the slow path keep the download running long enough to cancel it part way.
    downloadOffered(offer(installerBytes(3000000), "slow/" + installerName));
    // Waits for the first progress report, by which time the download folder exists.
    ASSERT_TRUE(runMessagesUntil([&] { return checker->progressFraction() > 0.0; }));
    ASSERT_EQ(downloadFolders().size(), 1);

    // Later during a download cancels it at once: the card hides, the worker stops and the folder
    // is gone before the call returns.
    checker->secondaryClicked();
    EXPECT_EQ(checker->card(), Card::hidden);
    EXPECT_FALSE(checker->isWorking());
    EXPECT_TRUE(downloadFolders().isEmpty());
    // Any result already posted must not bring the card back.
    settle();
    EXPECT_EQ(checker->card(), Card::hidden);
}

// How the list's server answers, and the sentence the card shows for it.
struct Failure
{
    // Case name, shown in test reports through PrintTo.
    const char* what;
    // Full list URL given to the checker in place of the default one.
    const char* listUrl;
    // How the route reaches the server: with its certificate trusted, with no certificate, or at a
    // port nobody listens on.
    enum Server
    {
        trusted,
        untrusted,
        notListening
    } server;
    // The card body expected for this case.
    const char* body;
};

// Test names and reports show the case's description.
void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.what;
}

// Body for failures that carry no specific reason, such as a refused connection or an untrusted
// certificate.
const char* const noAnswer = "No answer from the update server (are you online?). Check your internet "
                             "connection and try again, or get the latest version from the download page.";

class UpdateCheckFailure : public UpdateFlow, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(UpdateCheckFailure, ShowsTheReasonInsideTheCardsSentence)
{
    const auto& failure = GetParam();
    publishList(offer(installerBytes(1000)));
    // 1048577 spaces, one byte over the cap that the next file fills exactly: 1048576 - 2 spaces
    // plus the two characters {} make 1048576.
    server.publish("updates/huge.json", juce::String::repeatedString(" ", 1048577));
    server.publish("updates/exactly-the-cap.json", juce::String::repeatedString(" ", 1048576 - 2) + "{}");
    // A closed loopback port gives a refused connection; the other cases use the real server port.
    const auto port =
        failure.server == Failure::notListening ? trillix::test::closedLoopbackPort() : server.port();
    route = std::make_unique<trillix::test::LoopbackRoute>(
        port, failure.server == Failure::untrusted ? juce::File() : server.certificate());
    // A copy of the default service with only the list URL replaced.
    auto where = service();
    where.manifestUrl = failure.listUrl;
    checker = std::make_unique<UpdateChecker>("Tovalin", "1.0.0", host, nullptr, where);

    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::message)) << failure.what;
    EXPECT_EQ(checker->content().title, "Couldn't check for updates") << failure.what;
    EXPECT_EQ(checker->content().body, juce::String(failure.body)) << failure.what;
    // Each case in this suite offers the download page and Close.
    EXPECT_EQ(checker->content().primary, "Open download page");
    EXPECT_EQ(checker->content().secondary, "Close");
}

// The list at exactly the cap is read and fails only as a manifest, so the cap admits 1048576
// bytes and refuses 1048577; a redirect is reported with its status rather than followed, and
// plain http is refused.
INSTANTIATE_TEST_SUITE_P(
    Network, UpdateCheckFailure,
    ::testing::Values(
        Failure{"missing list", "https://updates.trillix.test/updates/missing.json", Failure::trusted,
                "No answer from the update server (the update server answered 404). Check your internet "
                "connection and try again, or get the latest version from the download page."},
        Failure{"redirect", "https://updates.trillix.test/redirect/updates/manifest.json", Failure::trusted,
                "No answer from the update server (the update server answered 302). Check your internet "
                "connection and try again, or get the latest version from the download page."},
        Failure{"list over the size cap", "https://updates.trillix.test/updates/huge.json", Failure::trusted,
                "No answer from the update server (the reply was too large). Check your internet connection "
                "and try again, or get the latest version from the download page."},
        Failure{
            "list at the size cap is read", "https://updates.trillix.test/updates/exactly-the-cap.json",
            Failure::trusted,
            "The update information could not be verified (not a Fennick update manifest), so nothing was "
            "downloaded. Please get the latest version from the download page."},
        Failure{"connection refused", "https://updates.trillix.test/updates/manifest.json",
                Failure::notListening, noAnswer},
        Failure{"certificate not trusted", "https://updates.trillix.test/updates/manifest.json",
                Failure::untrusted, noAnswer},
        Failure{"plain http is never asked", "http://updates.trillix.test/updates/manifest.json",
                Failure::trusted,
                "No answer from the update server (the update address is not https). Check your internet "
                "connection and try again, or get the latest version from the download page."}));

TEST_F(UpdateFlow, ListsThatFailTheirChecksAreRefusedWithTheirReason)
{
    // A second key pair that the checker does not know, so a list signed with it fails
    // verification.
    const trillix::test::SigningKeys strangers;
    auto facts = offer(installerBytes(1000));
    server.publish("updates/manifest.json", trillix::test::signedList(facts.json(), strangers));
    startChecker();
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::message));
    EXPECT_EQ(
        checker->content().body,
        "The update information could not be verified (the update list's signature does not verify), so "
        "nothing was downloaded. Please get the latest version from the download page.");

    // An installer URL on a host that is not in allowedHosts, in a list that is otherwise signed
    // correctly.
    facts.url = "\"https://elsewhere.trillix.test/" + installerName + "\"";
    publishList(facts);
    checker->checkNow();
    // The card still shows the previous message, so waiting for checking first makes sure the
    // message that follows is the new one.
    ASSERT_TRUE(waitFor(Card::checking));
    ASSERT_TRUE(waitFor(Card::message));
    EXPECT_EQ(
        checker->content().body,
        "The update information could not be verified (Tovalin linux-x86_64: the installer is not https on "
        "an allowed host), so nothing was downloaded. Please get the latest version from the download page.");
}

TEST_F(UpdateFlow, ADownloadThatDiffersFromTheListIsDeleted)
{
    const auto installer = installerBytes(1000);
    // Copies one byte shorter and one byte longer than the listed installer follow.
    auto shorter = installer;
    shorter.setSize(999);
    auto longer = installer;
    longer.append("x", 1);

    const struct
    {
        const char* what;
        juce::MemoryBlock served;
        bool wrongChecksum;
        const char* title;
        const char* body;
    } cases[] = {
        {"one byte short", shorter, false, "The download didn't finish",
         "The update could not be downloaded (the download stopped part way (999 of 1000 bytes)). Nothing "
         "was "
         "installed. Try again, or get the installer from the download page."},
        {"one byte long", longer, false, "The download didn't finish",
         "The update could not be downloaded (the download is larger than the update list says). Nothing was "
         "installed. Try again, or get the installer from the download page."},
        {"wrong checksum", installer, true, "The download could not be verified",
         "It did not match the signed update information, so it was deleted and not opened. Try again, or "
         "get the "
         "installer from the download page."},
    };
    for (const auto& c : cases)
    {
        // Publishes the true installer and its facts, then overwrites the served file with the
        // case's bytes, so the list still describes the original.
        auto facts = offer(installer);
        server.publish(installerName, c.served);
        if (c.wrongChecksum)
            facts.sha256 = "\"" + juce::String::repeatedString("0", 64) + "\"";
        publishList(facts);
        // One checker serves all three cases, and each later case starts its check from the
        // previous message card.
        if (checker == nullptr)
            startChecker();
        checker->checkNow();
        ASSERT_TRUE(waitFor(Card::updateAvailable)) << c.what;
        checker->primaryClicked();
        ASSERT_TRUE(waitFor(Card::message)) << c.what;
        EXPECT_EQ(checker->content().title, juce::String(c.title)) << c.what;
        EXPECT_EQ(checker->content().body, juce::String(c.body)) << c.what;
        // Whatever the failure, the download folder is removed and no installer file is kept.
        EXPECT_TRUE(downloadFolders().isEmpty()) << c.what;
        EXPECT_EQ(checker->installerFile(), juce::File()) << c.what;
    }
}

TEST_F(UpdateFlow, ADownloadThatIsRedirectedIsNotFollowed)
{
    // The redirect/ prefix makes the download server answer 302, which is reported, not followed,
    // and the folder is removed.
    downloadOffered(offer(installerBytes(1000), "redirect/" + installerName));
    ASSERT_TRUE(waitFor(Card::message));
    EXPECT_EQ(
        checker->content().body,
        "The update could not be downloaded (the update server answered 302). Nothing was installed. Try "
        "again, or get the installer from the download page.");
    EXPECT_TRUE(downloadFolders().isEmpty());
}

TEST_F(UpdateFlow, CancellingAStalledCheckHidesTheCardForGood)
{
    // The stall/ prefix makes the server take the request without answering.
    startChecker("stall/updates/manifest.json");
    checker->checkNow();
    // Pumps for 300 ms, after which the check is still in progress.
    runMessagesUntil([] { return false; }, 300);
    ASSERT_EQ(checker->card(), Card::checking);
    EXPECT_TRUE(checker->isWorking());

    // A second check while busy only shows the card again.
    checker->checkNow();
    EXPECT_EQ(checker->card(), Card::checking);

    // Escape on the overlay cancels the stalled check and stops its worker.
    EXPECT_TRUE(checker->overlay()->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(checker->card(), Card::hidden);
    EXPECT_FALSE(checker->isWorking());
    settle();
    EXPECT_EQ(checker->card(), Card::hidden);
}

TEST_F(UpdateFlow, AServerThatNeverAnswersEndsInNoAnswer)
{
    // The web streams give up on a connection that carries nothing for the 20 s time-out.
    startChecker("stall/updates/manifest.json");
    checker->checkNow();
    // Allows up to 120 s, well past the time-out, for the message to appear.
    ASSERT_TRUE(runMessagesUntil([&] { return checker->card() == Card::message; }, 120000));
    EXPECT_EQ(checker->content().body, juce::String(noAnswer));
}

TEST_F(UpdateFlow, ClosingTheEditorStopsItsJobAndDropsItsResults)
{
    // A job blocked on a stalled server stops with its checker.
    startChecker("stall/updates/manifest.json");
    checker->checkNow();
    runMessagesUntil([] { return false; }, 200);
    // Destroying the checker stops its blocked job and removes its overlay from the host.
    checker.reset();
    EXPECT_EQ(host.getNumChildComponents(), 0);

    // A job whose result is already posted: the result finds no checker and is dropped.
    publishList(offer(installerBytes(1000)));
    checker = std::make_unique<UpdateChecker>("Tovalin", "1.0.0", host, nullptr, service());
    checker->checkNow();
    // Waits on the test thread without pumping messages, so the job's result is posted but not yet
    // delivered.
    while (checker->isWorking())
        juce::Thread::sleep(5);
    checker.reset();
    // Delivering the posted messages after the checker is gone must add nothing to the host.
    runMessagesUntil([] { return false; }, 300);
    EXPECT_EQ(host.getNumChildComponents(), 0);
}

TEST_F(Handoff, OpensTheFolderThatHoldsTheVerifiedFileAndNeverTheFile)
{
    // An opener that exits with success.
    installOpener(0);
    readyToInstall();
    const auto file = checker->installerFile();
    checker->primaryClicked();
    ASSERT_TRUE(waitFor(Card::installerOpen)) << checker->content().body;

    // The opener was given the installer's folder, not the installer itself, and the file is kept.
    EXPECT_EQ(openedRecord.loadFileAsString(), file.getParentDirectory().getFullPathName() + "\n");
    EXPECT_TRUE(file.existsAsFile());
    const auto content = checker->content();
    EXPECT_EQ(content.title, "The download folder is open");
    EXPECT_EQ(content.body,
              "Save your work, close your DAW, then unpack " + installerName +
                  " and follow its install steps. Trillix 8-Bit Effect 1.1 is ready the next time "
                  "you open your DAW.");
    EXPECT_EQ(content.primary, "OK");
}

TEST_F(Handoff, SaysWhereTheFileIsWhenNoFileManagerStarts)
{
    readyToInstall();
    // PATH now names a folder that holds no xdg-open, so no opener can start.
    setPath(folder.file("empty-bin").getFullPathName());
    const auto file = checker->installerFile();
    checker->primaryClicked();
    ASSERT_TRUE(waitFor(Card::message));
    EXPECT_EQ(checker->content().title, "The download folder didn't open");
    EXPECT_EQ(checker->content().body,
              "no file manager could be started. It is saved at " + file.getFullPathName() +
                  " -- you can open it from there, or get it from the download page.");
    // A failed hand-off keeps the verified file where it is.
    EXPECT_TRUE(file.existsAsFile());

    installOpener(3); // an opener that answers with a failure
    // A new check runs the offer, download and hand-off again, this time with an opener that
    // fails.
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::updateAvailable));
    checker->primaryClicked();
    ASSERT_TRUE(waitFor(Card::readyToInstall));
    checker->primaryClicked();
    ASSERT_TRUE(waitFor(Card::message));
    EXPECT_EQ(checker->content().title, "The download folder didn't open");
}

TEST_F(Handoff, AFileChangedAfterItsCheckIsDeletedNotOpened)
{
    installOpener(0);
    readyToInstall();
    const auto file = checker->installerFile();
    // Changes the verified file after its check.
    file.appendText("x");
    checker->primaryClicked();
    ASSERT_TRUE(waitFor(Card::message));
    EXPECT_EQ(checker->content().title, "The download could not be verified");
    // The primary click checks the file again before opening it: the mismatch deletes its folder,
    // and the opener never runs.
    EXPECT_FALSE(file.getParentDirectory().exists());
    EXPECT_EQ(checker->installerFile(), juce::File());
    EXPECT_FALSE(openedRecord.exists());
}
} // namespace
} // namespace fennick::update
