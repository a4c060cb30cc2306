// update-signer run as its users run it: a separate process with arguments, on real files.

#include "LoopbackServer.h"
#include "SignedLists.h"
#include "support/TempFolder.h"
#include "update/Manifest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fennick::update
{
namespace
{
using trillix::test::PayloadFacts;
using trillix::test::runToEnd;

// Holds what one tool run produced: its exit code and its standard output.
struct SignerRun
{
    juce::uint32 exitCode;
    juce::String out;
};

class SignerTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifndef TRILLIX_UPDATE_SIGNER
        GTEST_SKIP() << "the tools are not built";
#endif
    }

    SignerRun signer(const juce::StringArray& arguments) const
    {
#ifdef TRILLIX_UPDATE_SIGNER
        // The tool's path comes first, followed by the arguments as given.
        juce::StringArray command{TRILLIX_UPDATE_SIGNER};
        for (const auto& argument : arguments)
            command.add(argument);
        juce::ChildProcess process;
        EXPECT_TRUE(process.start(command, juce::ChildProcess::wantStdOut));
        // Output is read to the end before waiting, so the recorded exit code belongs to a
        // finished process.
        const auto out = process.readAllProcessOutput();
        process.waitForProcessToFinish(60000);
        return {process.getExitCode(), out};
#else
        juce::ignoreUnused(arguments);
        // Returns a zero exit code and empty output.
        return {};
#endif
    }

    juce::String path(const juce::String& name) const
    {
        return folder.file(name).getFullPathName();
    }

    // Makes a key pair and a list signed with it over the payload.
    void signedListOf(const juce::String& payload)
    {
        // Paths are passed public key first, then private key. A failure aborts the helper before
        // anything is signed.
        ASSERT_EQ(signer({"keygen", path("public.key"), path("private.key")}).exitCode, 0u);
        folder.write("payload.json", payload);
        ASSERT_EQ(signer({"sign", path("private.key"), path("payload.json"), path("list.json")}).exitCode,
                  0u);
    }

    trillix::test::TempFolder folder;
};

TEST_F(SignerTool, MakesAKeyPairWhosePublicHalfOpenSslDerivesFromTheSeed)
{
    ASSERT_EQ(signer({"keygen", path("public.key"), path("private.key")}).exitCode, 0u);
    const auto publicText = folder.file("public.key").loadFileAsString();
    const auto privateText = folder.file("private.key").loadFileAsString();
    // Each key file is 64 hex characters followed by one newline.
    EXPECT_TRUE(publicText.endsWith("\n") && core_detail::isHex64(publicText.dropLastCharacters(1)))
        << publicText;
    EXPECT_TRUE(privateText.endsWith("\n") && core_detail::isHex64(privateText.dropLastCharacters(1)));
    EXPECT_NE(publicText, privateText);

    struct stat info
    {
    };
    ASSERT_EQ(::stat(path("private.key").toRawUTF8(), &info), 0);
    // Only the owner may read or write the private key.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // An Ed25519 private key in PKCS #8 is 16 fixed bytes followed by the seed.
    juce::MemoryBlock der;
    der.loadFromHexString("302e020100300506032b657004220420" + privateText.trim());
    folder.write("private.der", der);
    // openssl derives the public key from that seed, independently of the tool.
    runToEnd({"openssl", "pkey", "-inform", "DER", "-in", path("private.der"), "-pubout", "-outform", "DER",
              "-out", path("public.der")});
    juce::MemoryBlock publicDer;
    ASSERT_TRUE(folder.file("public.der").loadFileAsData(publicDer));
    ASSERT_EQ(publicDer.getSize(), 44u);
    // With the size checked at 44, the 32 bytes starting at offset 12 are the last 32 bytes, and
    // they must equal the tool's public key in hex.
    EXPECT_EQ(juce::String::toHexString(static_cast<const char*>(publicDer.getData()) + 12, 32, 0) + "\n",
              publicText);
}

TEST_F(SignerTool, NeverOverwritesAKeyFile)
{
    folder.write("taken.key", "keep me\n");
    // The private key path already exists, so keygen must fail and must not leave the public key
    // behind either.
    const auto first = signer({"keygen", path("public.key"), path("taken.key")});
    EXPECT_NE(first.exitCode, 0u);
    EXPECT_EQ(folder.file("taken.key").loadFileAsString(), "keep me\n");
    EXPECT_FALSE(folder.file("public.key").exists());

    // With the public key path taken instead, neither file may be written.
    const auto second = signer({"keygen", path("taken.key"), path("private.key")});
    EXPECT_NE(second.exitCode, 0u);
    EXPECT_EQ(folder.file("taken.key").loadFileAsString(), "keep me\n");
    EXPECT_FALSE(folder.file("private.key").exists());
}

TEST_F(SignerTool, SignsListsThatTheProductsReaderAndOpenSslAccept)
{
    const auto payload = PayloadFacts().json();
    signedListOf(payload);

    // The product's reader, in this process.
    juce::MemoryBlock keyBytes;
    keyBytes.loadFromHexString(folder.file("public.key").loadFileAsString());
    PublicKey key{};
    std::memcpy(key.data(), keyBytes.getData(), key.size());
    const auto list = folder.file("list.json").loadFileAsString();
    // The list goes through the same reader the product uses, with the public key from the tool's
    // file.
    const auto opened = openManifest(list, key, false);
    ASSERT_TRUE(opened.accepted()) << opened.message;
    EXPECT_NE(opened.manifest.products.find("Tovalin"), nullptr);

    // OpenSSL checks the signature over the format line and the payload.
    const auto envelope = juce::JSON::parse(list);
    EXPECT_EQ(envelope["format"].toString(), "fennick-update-manifest/1");
    juce::MemoryOutputStream signature, decodedPayload;
    ASSERT_TRUE(juce::Base64::convertFromBase64(signature, envelope["signature"].toString()));
    ASSERT_TRUE(juce::Base64::convertFromBase64(decodedPayload, envelope["payload"].toString()));
    EXPECT_EQ(decodedPayload.toString(), payload);
    folder.write("signature.bin", signature.getMemoryBlock());
    // The signed bytes are the format line, a newline and the payload. A list that changes its
    // format line therefore fails verification even if its payload is intact.
    folder.write("signed.bin", "fennick-update-manifest/1\n" + payload);
    juce::MemoryBlock publicDer;
    // The hex key text, trimmed of its newline, is placed after a fixed DER prefix so openssl can
    // read it as a public key.
    publicDer.loadFromHexString("302a300506032b6570032100" +
                                folder.file("public.key").loadFileAsString().trim());
    folder.write("public.der", publicDer);
    const auto verified =
        runToEnd({"openssl", "pkeyutl", "-verify", "-rawin", "-pubin", "-keyform", "DER", "-inkey",
                  path("public.der"), "-sigfile", path("signature.bin"), "-in", path("signed.bin")});
    EXPECT_TRUE(verified.contains("Signature Verified Successfully")) << verified;
}

TEST_F(SignerTool, VerifyPrintsTheVerdictOrTheExactRefusal)
{
    PayloadFacts facts;
    facts.platform = "mac-universal";
    facts.minOs = "\"10.13\"";
    signedListOf(facts.json());

    const struct
    {
        juce::StringArray arguments;
        juce::uint32 exitCode;
        const char* out;
    } cases[] = {
        {{"verify", path("public.key"), path("list.json")}, 0, "accepted\n"},
        {{"verify", path("public.key"), path("list.json"), "Tovalin", "1.0.0", "mac-universal"},
         0,
         "accepted\nverdict 1\n"},
        {{"verify", path("public.key"), path("list.json"), "Tovalin", "1.1", "mac-universal"},
         0,
         "accepted\nverdict 0\n"},
        {{"verify", path("public.key"), path("list.json"), "Other", "1.0", "mac-universal"},
         0,
         "accepted\nverdict 2\n"},
        {{"verify", path("public.key"), path("list.json"), "Tovalin", "1.0", "linux-x86_64"},
         0,
         "accepted\nverdict 3\n"},
        {{"verify", path("public.key"), path("list.json"), "Tovalin", "1.0", "mac-universal", "10.12"},
         0,
         "accepted\nverdict 4\n"},
        {{"verify", path("public.key"), path("list.json"), "Tovalin", "1.0", "mac-universal", "10.13"},
         0,
         "accepted\nverdict 1\n"},
    };
    for (const auto& c : cases)
    {
        const auto run = signer(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.joinIntoString(" ");
        EXPECT_EQ(run.out, juce::String(c.out)) << c.arguments.joinIntoString(" ");
    }

    // Another key, and a list changed after signing.
    ASSERT_EQ(signer({"keygen", path("other.key"), path("other-private.key")}).exitCode, 0u);
    // A key other than the signer's gives exit code 1 and refusal number 3 with its reason.
    auto run = signer({"verify", path("other.key"), path("list.json")});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.out, "refused 3: the update list's signature does not verify\n");

    // This list has a format and a payload but no signature field, so it is refused before any key
    // check.
    folder.write("unsigned.json", R"({"format": "fennick-update-manifest/1", "payload": "e30="})");
    run = signer({"verify", path("public.key"), path("unsigned.json")});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.out, "refused 2: the update list is not signed\n");

    // The moved installer address is signed with the right key. The refusal, with number 4, names
    // the product and platform whose installer fails the host rule.
    facts.url = "\"https://elsewhere.example/x\"";
    folder.write("payload2.json", facts.json());
    ASSERT_EQ(signer({"sign", path("private.key"), path("payload2.json"), path("list2.json")}).exitCode, 0u);
    run = signer({"verify", path("public.key"), path("list2.json"), "Tovalin", "1.0", "mac-universal"});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.out, "refused 4: Tovalin mac-universal: the installer is not https on an allowed host\n");
}

TEST_F(SignerTool, RefusesWrongUseAndUnusableInput)
{
    signedListOf(PayloadFacts().json());
    folder.write("not-json.txt", "hello");
    folder.write("bad.key", "XYZ\n");
    // Each of these is a usage or input error: missing or extra arguments, a version that does not
    // parse, a payload that is not JSON, a key that is not hex, a missing file or an unknown
    // command. All must exit with 2, which keeps them apart from the refusals that exit with 1.
    const juce::StringArray wrongUses[] = {
        {},
        {"keygen", path("only-one.key")},
        {"sign", path("private.key"), path("payload.json")},
        {"verify", path("public.key")},
        {"verify", path("public.key"), path("list.json"), "Tovalin"},
        {"verify", path("public.key"), path("list.json"), "Tovalin", "one", "mac-universal"},
        {"sign", path("private.key"), path("not-json.txt"), path("out.json")},
        {"sign", path("bad.key"), path("payload.json"), path("out.json")},
        {"verify", path("bad.key"), path("list.json")},
        {"verify", path("public.key"), path("missing.json")},
        {"frobnicate"},
    };
    for (const auto& arguments : wrongUses)
        EXPECT_EQ(signer(arguments).exitCode, 2u) << arguments.joinIntoString(" ");
    // A sign run that fails must not leave an output file behind.
    EXPECT_FALSE(folder.file("out.json").exists());
}
} // namespace
} // namespace fennick::update
