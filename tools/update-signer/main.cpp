// update-signer keygen PUBLIC_FILE PRIVATE_FILE
// update-signer sign PRIVATE_FILE PAYLOAD_FILE OUT_FILE
// update-signer verify PUBLIC_FILE LIST_FILE [PRODUCT VERSION PLATFORM [OS_VERSION]]
//
// Keys are files of 64 lowercase hexadecimal digits and a line feed: the public key, and the
// private key's 32-byte seed (written readable by its owner only). Exit status: 0 done or
// accepted, 1 refused, 2 wrong use or unreadable input.

#include "KeyFiles.h"

#include "state/DocumentReader.h"
#include "update/Json.h"
#include "update/Manifest.h"
#include "update/Verdict.h"

#include <juce_core/juce_core.h>
#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <iostream>

namespace
{
using namespace fennick::update;
using signer::ToolError;

// Exit statuses as given in the usage header. wrongUse also covers a thrown ToolError and a failed
// libsodium start.
constexpr int done = 0;
constexpr int refused = 1;
constexpr int wrongUse = 2;

void printUsage()
{
    std::cerr << "usage:\n"
                 "  update-signer keygen PUBLIC_FILE PRIVATE_FILE\n"
                 "  update-signer sign PRIVATE_FILE PAYLOAD_FILE OUT_FILE\n"
                 "  update-signer verify PUBLIC_FILE LIST_FILE [PRODUCT VERSION PLATFORM [OS_VERSION]]\n";
}

// Both paths are checked before any key material exists. Only the seed is stored, because
// crypto_sign_seed_keypair rebuilds the same key pair from it every time.
int keygen(const juce::File& publicFile, const juce::File& privateFile)
{
    signer::refuseExisting(publicFile);
    signer::refuseExisting(privateFile);

    PublicKey publicKey{};
    signer::Seed seed{};
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    randombytes_buf(seed.data(), seed.size());
    crypto_sign_seed_keypair(publicKey.data(), secretKey, seed.data());
    // The expanded secret key is not needed here, so it is wiped at once.
    sodium_memzero(secretKey, sizeof secretKey);

    // The private file is created with mode 0600 and the seed is wiped before the public file is
    // written with mode 0644.
    signer::writeNewFile(privateFile, signer::hexLine(seed.data(), seed.size()), 0600);
    sodium_memzero(seed.data(), seed.size());
    signer::writeNewFile(publicFile, signer::hexLine(publicKey.data(), publicKey.size()), 0644);
    return done;
}

// Signing flow: read the seed, confirm the payload is a UTF-8 JSON object, derive the secret key,
// and sign the format string plus payload. It then writes a JSON envelope holding the format, the
// Base64 payload and the Base64 signature.
int sign(const juce::File& privateFile, const juce::File& payloadFile, const juce::File& outFile)
{
    auto seed = signer::readSeed(privateFile);
    const auto payload = signer::readBytes(payloadFile);
    const auto payloadText = tova::document::decodeUtf8(payload.getData(), payload.getSize());
    if (!payloadText || !parseJson(*payloadText).isObject())
        throw ToolError(payloadFile.getFullPathName() + " is not a UTF-8 JSON object");

    PublicKey publicKey{};
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(publicKey.data(), secretKey, seed.data());
    sodium_memzero(seed.data(), seed.size());

    // The signed bytes are manifestFormat, a line feed, then the exact payload bytes. A signature
    // therefore binds the payload to this format string, and a checker must rebuild the same
    // sequence.
    juce::MemoryBlock signedBytes(manifestFormat, std::strlen(manifestFormat));
    signedBytes.append("\n", 1);
    signedBytes.append(payload.getData(), payload.getSize());
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, static_cast<const unsigned char*>(signedBytes.getData()),
                         signedBytes.getSize(), secretKey);
    sodium_memzero(secretKey, sizeof secretKey);

    auto envelope = std::make_unique<juce::DynamicObject>();
    envelope->setProperty("format", manifestFormat);
    envelope->setProperty("payload", juce::Base64::toBase64(payload.getData(), payload.getSize()));
    envelope->setProperty("signature", juce::Base64::toBase64(signature, sizeof signature));
    const auto text = juce::JSON::toString(juce::var(envelope.release())) + "\n";
    // Unlike the key files, an existing output file is replaced.
    if (!outFile.replaceWithText(text, false, false, "\n"))
        throw ToolError("could not write " + outFile.getFullPathName());
    return done;
}

// Arguments are indexed from the program name: [2] public key, [3] list file, [4] product, [5]
// version, [6] platform, [7] OS version.
int verify(const juce::StringArray& arguments)
{
    const auto publicKey =
        signer::readPublicKey(juce::File::getCurrentWorkingDirectory().getChildFile(arguments[2]));
    const auto listFile = juce::File::getCurrentWorkingDirectory().getChildFile(arguments[3]);
    const auto list = signer::readBytes(listFile);
    const auto text = tova::document::decodeUtf8(list.getData(), list.getSize());
    // Text that is not valid UTF-8 becomes an empty string. That leaves the refusal to
    // openManifest instead of throwing here.
    const auto opened = openManifest(text.value_or(juce::String()), publicKey, false);
    if (!opened.accepted())
    {
        // The refusal is printed as its numeric enumerator value.
        std::cout << "refused " << static_cast<int>(opened.refusal) << ": " << opened.message << "\n";
        return refused;
    }
    std::cout << "accepted\n";

    // run admits only 4, 7 or 8 arguments, so 4 arguments stop after the signature check.
    if (arguments.size() >= 7)
    {
        const auto current = Version::parse(arguments[5]);
        if (!current)
            throw ToolError(arguments[5] + " is not a version");
        std::optional<Version> osVersion;
        // The OS version is parsed only when it was given; if it is given but does not parse, the
        // command fails with wrongUse.
        if (arguments.size() == 8 && !(osVersion = Version::parse(arguments[7])))
            throw ToolError(arguments[7] + " is not a version");
        const auto verdict = evaluate(opened.manifest, arguments[4], *current, arguments[6], osVersion);
        std::cout << "verdict " << static_cast<int>(verdict.kind) << "\n";
    }
    return done;
}

int run(const juce::StringArray& arguments)
{
    // main has already ensured that there are at least two arguments.
    const auto command = arguments[1];
    const auto file = [&arguments](int index)
    { return juce::File::getCurrentWorkingDirectory().getChildFile(arguments[index]); };

    // Counts include the program name and the command: keygen takes 2 + 2 files.
    if (command == "keygen" && arguments.size() == 4)
        return keygen(file(2), file(3));
    if (command == "sign" && arguments.size() == 5)
        return sign(file(2), file(3), file(4));
    if (command == "verify" && (arguments.size() == 4 || arguments.size() == 7 || arguments.size() == 8))
        return verify(arguments);

    printUsage();
    return wrongUse;
}
} // namespace

int main(int argc, char** argv)
{
    // libsodium must start before randombytes_buf or any signing call.
    if (sodium_init() < 0)
    {
        std::cerr << "update-signer: libsodium could not start\n";
        return wrongUse;
    }

    juce::StringArray arguments;
    for (int i = 0; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    if (arguments.size() < 2)
    {
        printUsage();
        return wrongUse;
    }

    // Only ToolError is turned into an exit status; other exceptions propagate.
    try
    {
        return run(arguments);
    }
    catch (const ToolError& error)
    {
        std::cerr << "update-signer: " << error.what() << "\n";
        return wrongUse;
    }
}
