// The update checker against what scripts/release.sh published: its signed list and its tarball,
// served by the loopback HTTPS server as the download host would serve them. Run by the release
// gate (scripts/gates/release.sh), which makes the release with a key of its own and passes
//   TRILLIX_RELEASE_DIST        the release's output folder
//   TRILLIX_RELEASE_PUBLIC_KEY  the public half of the key that signed its list
// and whose address prefix is https://dl.trillix.test/releases/. Skipped without them.

#include "UpdateFlowFixture.h"

#include <cstring>
#include <optional>

namespace fennick::update
{
namespace
{
juce::String environment(const char* name)
{
    return juce::SystemStats::getEnvironmentVariable(name, {});
}

std::optional<PublicKey> publicKeyFrom(const juce::File& file)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString(file.loadFileAsString().trim());
    if (bytes.getSize() != 32)
        return std::nullopt;
    PublicKey key{};
    std::memcpy(key.data(), bytes.getData(), key.size());
    return key;
}

class PublishedRelease : public Handoff
{
protected:
    void SetUp() override
    {
        if (environment("TRILLIX_RELEASE_DIST").isEmpty())
            GTEST_SKIP() << "TRILLIX_RELEASE_DIST is not set (the release gate sets it)";
        const auto key = publicKeyFrom(environment("TRILLIX_RELEASE_PUBLIC_KEY"));
        ASSERT_TRUE(key.has_value()) << "TRILLIX_RELEASE_PUBLIC_KEY must name a public key file";
        releaseKey = *key;

        const auto tarballs =
            dist.findChildFiles(juce::File::findFiles, false, "Tovalin-*-linux-x86_64.tar.gz");
        ASSERT_EQ(tarballs.size(), 1) << dist.getFullPathName();
        tarball = tarballs[0];
        ASSERT_TRUE(tarball.loadFileAsData(tarballBytes));
        server.publish("releases/" + tarball.getFileName(), tarballBytes);
        juce::MemoryBlock list;
        ASSERT_TRUE(dist.getChildFile("manifest.json").loadFileAsData(list));
        server.publish("updates/manifest.json", list);
    }

    // A build of the product with the given version, trusting the key the release was signed with.
    void startBuild(const juce::String& version)
    {
        route = std::make_unique<trillix::test::LoopbackRoute>(server.port(), server.certificate());
        auto releaseService = service();
        releaseService.publicKey = releaseKey;
        checker = std::make_unique<UpdateChecker>("Tovalin", version, host, nullptr, releaseService);
    }

    const juce::File dist{environment("TRILLIX_RELEASE_DIST")};
    PublicKey releaseKey{};
    juce::File tarball;
    juce::MemoryBlock tarballBytes;
};

TEST_F(PublishedRelease, AnOlderBuildFindsDownloadsVerifiesAndHandsOffTheReleasedTarball)
{
    installOpener(0);
    startBuild("0.9");
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::updateAvailable))
        << checker->content().title << ": " << checker->content().body;
    EXPECT_EQ(tarball.getFileName(),
              juce::String("Tovalin-") + TRILLIX_PROJECT_VERSION + "-linux-x86_64.tar.gz");
    EXPECT_EQ(checker->content().title, juce::String("Version ") + TRILLIX_PROJECT_VERSION + " is available");
    EXPECT_EQ(checker->content().body, "You have 0.9. What's new:");

    checker->primaryClicked();
    ASSERT_TRUE(waitFor(Card::readyToInstall)) << checker->content().title << ": " << checker->content().body;
    const auto file = checker->installerFile();
    EXPECT_EQ(file.getFileName(), tarball.getFileName());
    juce::MemoryBlock saved;
    ASSERT_TRUE(file.loadFileAsData(saved));
    EXPECT_TRUE(saved == tarballBytes) << "the downloaded file is not the released tarball";
    EXPECT_EQ(sha256sumOf(file), sha256sumOf(tarball));

    checker->primaryClicked();
    ASSERT_TRUE(waitFor(Card::installerOpen)) << checker->content().body;
    EXPECT_EQ(openedRecord.loadFileAsString(), file.getParentDirectory().getFullPathName() + "\n");
}

TEST_F(PublishedRelease, ABuildOfTheReleasedVersionIsUpToDate)
{
    startBuild(TRILLIX_PROJECT_VERSION);
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::upToDate)) << checker->content().title << ": " << checker->content().body;
}

TEST_F(PublishedRelease, AListSignedWithAnotherKeyIsRefused)
{
    route = std::make_unique<trillix::test::LoopbackRoute>(server.port(), server.certificate());
    checker = std::make_unique<UpdateChecker>("Tovalin", "0.9", host, nullptr, service());
    checker->checkNow();
    ASSERT_TRUE(waitFor(Card::message));
    EXPECT_EQ(
        checker->content().body,
        "The update information could not be verified (the update list's signature does not verify), so "
        "nothing was downloaded. Please get the latest version from the download page.");
}
} // namespace
} // namespace fennick::update
