/*
 * Tests opening a signed update list. The envelope is parsed, its signature checked with a public
 * key, then the payload's JSON is read into products with installers, or the list is refused with
 * a code and a message. Lists come from the signing helpers with a fresh key pair per test, and
 * payloadWith changes one value of the standard payload so each case breaks exactly one rule.
 * Further tests cover the Ed25519 verifier on a known example, degenerate keys, overlong scalars,
 * a signature made by the openssl tool, the hex check and the strict Base64 decoder.
 */
#include "update/Manifest.h"
#include "SignedLists.h"
#include "support/TempFolder.h"
#include "update/Base64.h"
#include "update/Signature.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fennick::update
{
namespace
{
using trillix::test::base64;
using trillix::test::envelope;
using trillix::test::PayloadFacts;
using trillix::test::signatureOver;
using trillix::test::signedList;
using trillix::test::SigningKeys;

// Takes the text's UTF-8 bytes with no trailing zero, the same bytes signedList signs, so a
// signature over them matches a list built from that text.
juce::MemoryBlock bytesOf(const juce::String& text)
{
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

// Decodes hex text into raw bytes for the fixed keys and signatures below.
juce::MemoryBlock fromHex(const juce::String& hex)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString(hex);
    return bytes;
}

// The standard payload with one value changed.
template <typename Change>
juce::String payloadWith(Change change)
{
    PayloadFacts facts;
    // The change receives the facts by reference and swaps fields for raw JSON text, for example
    // size = "0" or name = "\"\"".
    change(facts);
    return facts.json();
}

TEST(UpdateList, AcceptsASignedListAndKeepsWhatItSays)
{
    const SigningKeys keys;
    PayloadFacts facts;
    // The mixed-case name, the empty string and the number are dropped, and the two usable hosts
    // are kept in their order, as the host check below expects.
    facts.allowedHosts = R"(["dl.fennick.audio", "Upper.Example", "", 7, "cdn.example.com"])";
    facts.minOs = "\"10.13\"";
    // The final false refuses local addresses; the default installer is https on an allowed host,
    // so it passes anyway.
    const auto opened = openManifest(signedList(facts.json(), keys), keys.publicKey, false);

    ASSERT_TRUE(opened.accepted()) << opened.message;
    // An accepted list carries an empty message.
    EXPECT_EQ(opened.message, juce::String());
    EXPECT_EQ(opened.manifest.issued, "2026-12-01");
    EXPECT_EQ(opened.manifest.allowedHosts, juce::StringArray({"dl.fennick.audio", "cdn.example.com"}));
    const auto* release = opened.manifest.products.find("Tovalin");
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->product, "Tovalin");
    EXPECT_EQ(release->name, "Trillix 8-Bit Effect");
    EXPECT_EQ(release->notes, "Sharper pitch tracking.");
    EXPECT_EQ(release->page, "https://fennick.audio/trillix");
    EXPECT_EQ(release->version.toString(), "1.1");
    const auto* installer = release->installers.find("linux-x86_64");
    ASSERT_NE(installer, nullptr);
    EXPECT_EQ(installer->url, "https://dl.fennick.audio/Tovalin-1.1.tar.gz");
    EXPECT_EQ(installer->size, 1000);
    // The digest is kept exactly as written: 64 lowercase hex characters.
    EXPECT_EQ(installer->sha256, juce::String::repeatedString("ab", 32));
    EXPECT_EQ(installer->minOs, "10.13");
    EXPECT_EQ(release->installers.find("Linux-x86_64"), nullptr); // keys match exactly
}

TEST(UpdateList, KeepsProductsAndPlatformsInTheOrderTheListWritesThem)
{
    const SigningKeys keys;
    // One installer text is reused under two platforms; its all-zero digest and size 5 are both
    // valid.
    const auto installer = R"({"url": "https://dl.fennick.audio/x", "sha256": ")" +
                           juce::String::repeatedString("0", 64) + R"(", "size": 5})";
    const auto release = R"({"name": "N", "version": "2", "platforms": {"zeta": )" + installer +
                         R"(, "alpha": )" + installer + "}}";
    // Products and platforms are written in reverse alphabetical order, so a sorted container
    // would fail the order checks below.
    const auto payload = R"({"schema": 1, "allowed_hosts": ["dl.fennick.audio"], "products": {"Zed": )" +
                         release + R"(, "Abe": )" + release + "}}";
    const auto opened = openManifest(signedList(payload, keys), keys.publicKey, false);
    ASSERT_TRUE(opened.accepted()) << opened.message;

    juce::StringArray products, platforms;
    // Iterating the products yields their keys in the order the JSON wrote them.
    for (const auto& [key, value] : opened.manifest.products)
        products.add(key);
    const auto* zed = opened.manifest.products.find("Zed");
    ASSERT_NE(zed, nullptr);
    for (const auto& [key, value] : zed->installers)
        platforms.add(key);
    EXPECT_EQ(products, juce::StringArray({"Zed", "Abe"}));
    EXPECT_EQ(platforms, juce::StringArray({"zeta", "alpha"}));
}

TEST(UpdateList, RefusesEveryBrokenEnvelopeWithItsCodeAndMessage)
{
    // Two independent key pairs; otherKeys signs the wrong-key case.
    const SigningKeys keys, otherKeys;
    const auto payload = bytesOf(PayloadFacts().json());
    const auto goodPayload = base64(payload);
    const auto goodSignature = base64(signatureOver(payload, keys));
    auto changed = payload;
    // Flipping the low bit of byte 20 changes the payload after signing, so the original signature
    // must then fail.
    changed[20] = static_cast<char>(changed[20] ^ 1);
    // Signatures one byte longer and one byte shorter than 64 exercise the length check.
    auto sixtyFive = signatureOver(payload, keys);
    sixtyFive.append("x", 1);
    auto sixtyThree = signatureOver(payload, keys);
    sixtyThree.setSize(63);
    // A void var makes envelope leave that field out entirely.
    const juce::var none;
    const juce::String format = manifestFormat;

    const struct
    {
        const char* what;
        juce::String list;
        // The refusal's integer value: 1 for an unreadable envelope or payload encoding, 2 for an
        // unsigned list, 3 for a malformed or failing signature.
        int code;
        const char* message;
    } cases[] = {
        {"not JSON", "this is not json", 1, "not a Fennick update manifest"},
        {"a JSON array", "[1, 2]", 1, "not a Fennick update manifest"},
        {"empty text", "", 1, "not a Fennick update manifest"},
        {"another format", envelope("fennick-update-manifest/2", goodPayload, goodSignature), 1,
         "not a Fennick update manifest"},
        {"no format", envelope(none, goodPayload, goodSignature), 1, "not a Fennick update manifest"},
        {"payload not a string", envelope(format, 5, goodSignature), 1, "not a Fennick update manifest"},
        {"no payload", envelope(format, none, goodSignature), 1, "not a Fennick update manifest"},
        {"nested too deep", "{\"format\": " + juce::String::repeatedString("[", 200) + "}", 1,
         "not a Fennick update manifest"},
        {"no signature", envelope(format, goodPayload, none), 2, "the update list is not signed"},
        {"empty signature", envelope(format, goodPayload, ""), 2, "the update list is not signed"},
        {"unsigned and payload not base64", envelope(format, "***", none), 2,
         "the update list is not signed"},
        {"empty payload", envelope(format, "", goodSignature), 1, "the update list's payload is not base64"},
        {"payload not base64", envelope(format, "e30*", goodSignature), 1,
         "the update list's payload is not base64"},
        {"payload with white space", envelope(format, goodPayload + "\n", goodSignature), 1,
         "the update list's payload is not base64"},
        {"payload not base64 before a bad signature", envelope(format, "e30", "xx"), 1,
         "the update list's payload is not base64"},
        {"signature not base64", envelope(format, goodPayload, "not base64!"), 3,
         "the update list's signature is malformed"},
        {"signature not a string", envelope(format, goodPayload, 12), 3,
         "the update list's signature is malformed"},
        {"63-byte signature", envelope(format, goodPayload, base64(sixtyThree)), 3,
         "the update list's signature is malformed"},
        {"65-byte signature", envelope(format, goodPayload, base64(sixtyFive)), 3,
         "the update list's signature is malformed"},
        {"payload changed after signing", envelope(format, base64(changed), goodSignature), 3,
         "the update list's signature does not verify"},
        {"signed by another key", envelope(format, goodPayload, base64(signatureOver(payload, otherKeys))), 3,
         "the update list's signature does not verify"},
    };
    for (const auto& c : cases)
    {
        // The cases fix the order of checks: envelope shape, then whether a signature is present,
        // then the payload's Base64, then the signature's form, then verification. So "***" with
        // no signature gives 2, but "e30" with "xx" gives 1.
        const auto opened = openManifest(c.list, keys.publicKey, false);
        EXPECT_EQ(static_cast<int>(opened.refusal), c.code) << c.what;
        EXPECT_EQ(opened.message, juce::String(c.message)) << c.what;
        // Every refusal leaves the manifest empty, with no partial products or hosts.
        EXPECT_TRUE(opened.manifest.products.empty() && opened.manifest.allowedHosts.isEmpty()) << c.what;
    }
}

TEST(UpdateList, RefusesEveryBrokenContentWithItsMessage)
{
    const SigningKeys keys;
    // 64 uppercase hex characters: the right length but the wrong case.
    const juce::String upper = "\"" + juce::String::repeatedString("AB", 32) + "\"";
    // Sizes must be whole numbers from 1 to 4294967296; the next test accepts both ends, so
    // 4294967297 here is one past the top. A payload that fails to parse, such as one holding a
    // number with an exponent past 32 bits or a minus before a string, is reported as an unknown
    // schema.
    const struct
    {
        const char* what;
        juce::String payload;
        const char* message;
    } cases[] = {
        {"payload not JSON", "{not json", "unknown update list schema"},
        {"payload an array", "[1]", "unknown update list schema"},
        {"an exponent past 32 bits", payloadWith([](PayloadFacts& f) { f.size = "4e10000000000"; }),
         "unknown update list schema"},
        {"a minus before text", payloadWith([](PayloadFacts& f) { f.sha256 = "- \"" + juce::String::repeatedString("0", 64) + "\""; }),
         "unknown update list schema"},
        {"schema 2", payloadWith([](PayloadFacts& f) { f.schema = "2"; }), "unknown update list schema"},
        {"schema as text", payloadWith([](PayloadFacts& f) { f.schema = "\"1\""; }),
         "unknown update list schema"},
        {"only unusable hosts",
         payloadWith([](PayloadFacts& f) { f.allowedHosts = R"(["Dl.fennick.audio", "", 5])"; }),
         "the update list names no download hosts"},
        {"hosts not a list", payloadWith([](PayloadFacts& f) { f.allowedHosts = R"("dl.fennick.audio")"; }),
         "the update list names no download hosts"},
        {"products a list", R"({"schema": 1, "allowed_hosts": ["a.b"], "products": []})",
         "the update list has no products"},
        {"no products", R"({"schema": 1, "allowed_hosts": ["a.b"]})", "the update list has no products"},
        {"empty name", payloadWith([](PayloadFacts& f) { f.name = "\"\""; }), "Tovalin: no name or version"},
        {"name a number", payloadWith([](PayloadFacts& f) { f.name = "5"; }), "Tovalin: no name or version"},
        {"version not a version", payloadWith([](PayloadFacts& f) { f.version = "\"1.2a\""; }),
         "Tovalin: no name or version"},
        {"version a number", payloadWith([](PayloadFacts& f) { f.version = "1.1"; }),
         "Tovalin: no name or version"},
        {"plain http page", payloadWith([](PayloadFacts& f) { f.page = "\"http://fennick.audio\""; }),
         "Tovalin: the page is not https"},
        {"no platforms",
         R"({"schema": 1, "allowed_hosts": ["a.b"], "products": {"Tovalin": {"name": "N", "version": "2", "platforms": {}}}})",
         "Tovalin: no platforms"},
        {"platforms a list",
         R"({"schema": 1, "allowed_hosts": ["a.b"], "products": {"Tovalin": {"name": "N", "version": "2", "platforms": [1]}}})",
         "Tovalin: no platforms"},
        {"installer on another port",
         payloadWith([](PayloadFacts& f) { f.url = "\"https://dl.fennick.audio:8443/x.tar.gz\""; }),
         "Tovalin linux-x86_64: the installer is not https on an allowed host"},
        {"installer on another host",
         payloadWith([](PayloadFacts& f) { f.url = "\"https://evil.example/x.tar.gz\""; }),
         "Tovalin linux-x86_64: the installer is not https on an allowed host"},
        {"installer over http on this computer",
         payloadWith([](PayloadFacts& f) { f.url = "\"http://localhost:8080/x\""; }),
         "Tovalin linux-x86_64: the installer is not https on an allowed host"},
        {"bad address before bad size",
         payloadWith(
             [](PayloadFacts& f)
             {
                 // Both the address and the size are wrong; the expected message shows the address
                 // is checked first.
                 f.url = "\"https://evil.example/x\"";
                 f.size = "0";
             }),
         "Tovalin linux-x86_64: the installer is not https on an allowed host"},
        {"size 0", payloadWith([](PayloadFacts& f) { f.size = "0"; }), "Tovalin linux-x86_64: no size"},
        {"negative size", payloadWith([](PayloadFacts& f) { f.size = "-5"; }),
         "Tovalin linux-x86_64: no size"},
        {"size 4294967297", payloadWith([](PayloadFacts& f) { f.size = "4294967297"; }),
         "Tovalin linux-x86_64: no size"},
        {"size with a fraction", payloadWith([](PayloadFacts& f) { f.size = "12.5"; }),
         "Tovalin linux-x86_64: no size"},
        {"size as text", payloadWith([](PayloadFacts& f) { f.size = "\"1000\""; }),
         "Tovalin linux-x86_64: no size"},
        {"uppercase sha256", payloadWith([&upper](PayloadFacts& f) { f.sha256 = upper; }),
         "Tovalin linux-x86_64: no sha256"},
        {"short sha256",
         payloadWith([](PayloadFacts& f) { f.sha256 = "\"" + juce::String::repeatedString("a", 63) + "\""; }),
         "Tovalin linux-x86_64: no sha256"},
        {"min_os not a version", payloadWith([](PayloadFacts& f) { f.minOs = "\"ten\""; }),
         "Tovalin linux-x86_64: min_os is not a version"},
    };
    for (const auto& c : cases)
    {
        const auto opened = openManifest(signedList(c.payload, keys), keys.publicKey, false);
        // Every content failure shares the badContent code; only the message tells them apart, and
        // it names the product and platform where the fault lies.
        EXPECT_EQ(opened.refusal, Refusal::badContent) << c.what;
        EXPECT_EQ(opened.message, juce::String(c.message)) << c.what;
        EXPECT_TRUE(opened.manifest.products.empty()) << c.what;
    }
}

TEST(UpdateList, AcceptsTheEdgesOfEveryRule)
{
    const SigningKeys keys;
    // Each case is the edge a rule still accepts, paired with refusals above: size 1 and
    // 4294967296 bound the size, 443 is the one explicit port allowed, schema 1.0 counts as 1, and
    // a leading v still reads as a version. An empty products object passes, unlike a missing one.
    const struct
    {
        const char* what;
        juce::String payload;
    } cases[] = {
        {"size 4294967296", payloadWith([](PayloadFacts& f) { f.size = "4294967296"; })},
        {"size 1", payloadWith([](PayloadFacts& f) { f.size = "1"; })},
        {"port 443", payloadWith([](PayloadFacts& f) { f.url = "\"https://dl.fennick.audio:443/x\""; })},
        {"no page", payloadWith([](PayloadFacts& f) { f.page = "\"\""; })},
        {"no notes", payloadWith([](PayloadFacts& f) { f.notes = "\"\""; })},
        {"schema 1.0", payloadWith([](PayloadFacts& f) { f.schema = "1.0"; })},
        {"min_os v10.13", payloadWith([](PayloadFacts& f) { f.minOs = "\"v10.13\""; })},
        {"no products at all", R"({"schema": 1, "allowed_hosts": ["a.b"], "products": {}})"},
    };
    for (const auto& c : cases)
    {
        const auto opened = openManifest(signedList(c.payload, keys), keys.publicKey, false);
        EXPECT_TRUE(opened.accepted()) << c.what << ": " << opened.message;
    }
}

TEST(UpdateList, LocalInstallersPassOnlyWhenLocalAddressesAreAllowed)
{
    const SigningKeys keys;
    PayloadFacts facts;
    // A plain-http loopback installer, so only the local-addresses flag decides the verdict.
    facts.url = "\"http://localhost:8080/Tovalin.tar.gz\"";
    const auto list = signedList(facts.json(), keys);
    // The same signed text is opened twice, so the flag is the only difference.
    EXPECT_TRUE(openManifest(list, keys.publicKey, true).accepted());
    EXPECT_EQ(openManifest(list, keys.publicKey, false).refusal, Refusal::badContent);
}

// Expected values from RFC 8032, section 7.1, test 2 (one message byte 0x72).
TEST(UpdateSignature, VerifiesThePublishedEd25519Example)
{
    const auto key = fromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
    const auto signature = fromHex("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
                                   "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
    // Zero-initialised, then filled with publicKey.size() bytes from the decoded hex.
    PublicKey publicKey{};
    std::memcpy(publicKey.data(), key.getData(), publicKey.size());

    const unsigned char message = 0x72;
    EXPECT_TRUE(signatureValid(&message, 1, signature, publicKey));
    // Changing the single message byte must break verification.
    const unsigned char other = 0x73;
    EXPECT_FALSE(signatureValid(&other, 1, signature, publicKey));
}

// Ed25519's plain equation accepts these; the reader must not.
TEST(UpdateSignature, RefusesDegenerateKeysAndOverlongScalars)
{
    const auto payload = bytesOf(PayloadFacts().json());
    const juce::String format = manifestFormat;

    // The neutral point as public key with R = neutral point and S = 0 satisfies the equation
    // [S]B = R + [k]A for every message.
    PublicKey neutral{};
    neutral[0] = 1;
    // 32 bytes of R followed by 32 zero bytes of S make a signature of the right length, so only
    // the verifier itself can refuse it.
    auto forged = fromHex("01" + juce::String::repeatedString("00", 63));
    const auto degenerate = openManifest(envelope(format, base64(payload), base64(forged)), neutral, false);
    // Refused as badSignature rather than as malformed, because the length is correct.
    EXPECT_EQ(degenerate.refusal, Refusal::badSignature);
    EXPECT_EQ(degenerate.message, "the update list's signature does not verify");

    // S + L (the group order) is the same point multiplier but a second spelling of the signature.
    const SigningKeys keys;
    auto signature = signatureOver(payload, keys);
    // Confirms the untouched signature passes, so the later refusal comes from the change alone.
    ASSERT_EQ(
        openManifest(envelope(format, base64(payload), base64(signature)), keys.publicKey, false).refusal,
        Refusal::none);
    // Stored lowest byte first, the same way S is stored in the second half of the signature.
    const auto order = fromHex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
    // S is the last 32 bytes of the 64-byte signature.
    auto* s = static_cast<unsigned char*>(signature.getData()) + 32;
    const auto* l = static_cast<const unsigned char*>(order.getData());
    // Byte-wise addition from the lowest byte, carrying into the next; any carry out of the top
    // byte is discarded.
    unsigned carry = 0;
    for (int i = 0; i < 32; ++i)
    {
        const auto sum = static_cast<unsigned>(s[i]) + l[i] + carry;
        s[i] = static_cast<unsigned char>(sum & 0xffu);
        carry = sum >> 8;
    }
    const auto overlong =
        openManifest(envelope(format, base64(payload), base64(signature)), keys.publicKey, false);
    // The sum is refused even though it satisfies the same equation, so each valid signature has
    // only one accepted spelling.
    EXPECT_EQ(overlong.refusal, Refusal::badSignature);
    EXPECT_EQ(overlong.message, "the update list's signature does not verify");
}

TEST(UpdateList, AcceptsAListSignedByAnotherEd25519Implementation)
{
    // OpenSSL signs; only libsodium verifies in the product.
    trillix::test::TempFolder folder;
    juce::ChildProcess keygen;
    const auto keyFile = folder.file("key.pem").getFullPathName();
    ASSERT_TRUE(
        keygen.start(juce::StringArray{"openssl", "genpkey", "-algorithm", "ed25519", "-out", keyFile}));
    // Waits up to 30 seconds; the exit-code check then catches a failed key generation.
    keygen.waitForProcessToFinish(30000);
    ASSERT_EQ(keygen.getExitCode(), 0u);

    const auto payloadText = PayloadFacts().json();
    // The signed message is the format string, a line feed and the payload, the same layout
    // signatureOver builds.
    const auto message = folder.write("message", juce::String(manifestFormat) + "\n" + payloadText);
    juce::ChildProcess sign;
    // -rawin makes openssl sign the message itself, as Ed25519 requires, rather than a digest of
    // it.
    ASSERT_TRUE(sign.start(juce::StringArray{"openssl", "pkeyutl", "-sign", "-rawin", "-inkey", keyFile,
                                             "-in", message.getFullPathName(), "-out",
                                             folder.file("signature").getFullPathName()}));
    // The sign step's exit code is not checked; a missing or short output fails the 64-byte check
    // below.
    sign.waitForProcessToFinish(30000);
    juce::ChildProcess publicDer;
    ASSERT_TRUE(
        publicDer.start(juce::StringArray{"openssl", "pkey", "-in", keyFile, "-pubout", "-outform", "DER",
                                          "-out", folder.file("public.der").getFullPathName()}));
    publicDer.waitForProcessToFinish(30000);

    juce::MemoryBlock signature, der;
    ASSERT_TRUE(folder.file("signature").loadFileAsData(signature));
    ASSERT_TRUE(folder.file("public.der").loadFileAsData(der));
    ASSERT_EQ(signature.getSize(), 64u);
    ASSERT_EQ(der.getSize(), 44u); // 12 bytes of structure, then the 32 key bytes
    PublicKey publicKey{};
    // Only the raw key bytes go into PublicKey; the verifier never sees the DER wrapper.
    std::memcpy(publicKey.data(), static_cast<const char*>(der.getData()) + 12, publicKey.size());

    // The envelope carries the exact payload bytes openssl signed, Base64-encoded.
    const auto list = envelope(manifestFormat, base64(bytesOf(payloadText)), base64(signature));
    const auto opened = openManifest(list, publicKey, false);
    EXPECT_TRUE(opened.accepted()) << opened.message;
}

TEST(UpdateList, Hex64TakesOnlyLowercaseHexOfTheRightLength)
{
    // Only exactly 64 characters from 0-9 and a-f pass; uppercase, a wrong length, a stray letter
    // or a trailing space each fail.
    const struct
    {
        juce::String text;
        bool valid;
    } cases[] = {
        {juce::String::repeatedString("0123456789abcdef", 4), true},
        {juce::String::repeatedString("0123456789ABCDEF", 4), false},
        {juce::String::repeatedString("a", 63), false},
        {juce::String::repeatedString("a", 65), false},
        {juce::String::repeatedString("a", 63) + "g", false},
        {juce::String::repeatedString("a", 63) + " ", false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core_detail::isHex64(c.text), c.valid) << c.text;
}

// Expected values from RFC 4648, section 10.
TEST(UpdateBase64, DecodesTheStandardAlphabetStrictly)
{
    // Decoding requires complete padded groups of four, no white space, nothing after padding, and
    // zero spare bits in the last group.
    const struct
    {
        const char* encoded;
        const char* decoded; // nullptr: refused
    } cases[] = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYg==", "foob"},
        {"Zm9vYmE=", "fooba"},
        {"Zm9vYmFy", "foobar"},
        {"Zm9vYmFy\n", nullptr},
        {"Zm9vYmF", nullptr},
        {"Zg=", nullptr},
        {"Zg=a", nullptr},
        {"Z===", nullptr},
        {"Zh==", nullptr}, // non-zero bits after the last byte
        {"Zm9=", nullptr},
        {"Zm-v", nullptr}, // the URL-safe alphabet is not standard Base64
        {"Zg==Zm9v", nullptr},
    };
    for (const auto& c : cases)
    {
        // An empty optional means refused; toString turns accepted bytes into text for comparison.
        const auto decoded = decodeBase64(c.encoded);
        if (c.decoded == nullptr)
            EXPECT_FALSE(decoded.has_value()) << c.encoded;
        else
            EXPECT_EQ(decoded ? decoded->toString() : juce::String("(refused)"), juce::String(c.decoded))
                << c.encoded;
    }
    // + and / are the two standard characters the table does not cover; each group of four decodes
    // to three bytes.
    const unsigned char all[] = {0xfb, 0xff, 0xbf};
    const auto slashes = decodeBase64("+/+/");
    ASSERT_TRUE(slashes.has_value());
    EXPECT_EQ(*slashes, juce::MemoryBlock(all, 3));
}
} // namespace
} // namespace fennick::update
