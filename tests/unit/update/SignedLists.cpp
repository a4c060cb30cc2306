/*
 * Builds signed update lists for tests: a fresh libsodium key pair, detached Ed25519 signatures
 * over the format string, a line feed and the payload, and JSON envelopes that can omit or
 * misshape any field. signedList ties these together, and PayloadFacts::json splices its raw JSON
 * fragments into one fixed payload layout.
 */
#include "SignedLists.h"

#include <sodium.h>

#include <cstring>

namespace trillix::test
{
SigningKeys::SigningKeys()
{
    // libsodium must be initialised before key generation; a negative result means it could not
    // start, and the throw stops any test from running with empty keys.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium did not start");
    crypto_sign_keypair(publicKey.data(), secretKey.data());
}

juce::String base64(const juce::MemoryBlock& bytes)
{
    return juce::Base64::toBase64(bytes.getData(), bytes.getSize());
}

juce::MemoryBlock signatureOver(const juce::MemoryBlock& payload, const SigningKeys& keys)
{
    // The message starts with the format string's bytes, without a terminator, so the signature
    // also binds the list to its format.
    juce::MemoryBlock message(fennick::update::manifestFormat, std::strlen(fennick::update::manifestFormat));
    message.append("\n", 1);
    message.append(payload.getData(), payload.getSize());
    // crypto_sign_BYTES is 64, the signature length the reader requires.
    juce::MemoryBlock signature(crypto_sign_BYTES);
    crypto_sign_detached(static_cast<unsigned char*>(signature.getData()), nullptr,
                         static_cast<const unsigned char*>(message.getData()), message.getSize(),
                         keys.secretKey.data());
    return signature;
}

juce::String envelope(const juce::var& format, const juce::var& payload, const juce::var& signature)
{
    // Fields whose var is void are left out, so a test can drop one field and keep the rest.
    auto object = std::make_unique<juce::DynamicObject>();
    if (!format.isVoid())
        object->setProperty("format", format);
    if (!payload.isVoid())
        object->setProperty("payload", payload);
    if (!signature.isVoid())
        object->setProperty("signature", signature);
    // The var takes ownership of the released object.
    return juce::JSON::toString(juce::var(object.release()));
}

juce::String signedList(const juce::String& payloadJson, const SigningKeys& keys)
{
    const auto utf8 = payloadJson.toRawUTF8();
    // Signs the UTF-8 bytes up to the first zero, the same bytes that go Base64-encoded into the
    // payload.
    const juce::MemoryBlock payload(utf8, std::strlen(utf8));
    return envelope(fennick::update::manifestFormat, base64(payload), base64(signatureOver(payload, keys)));
}

juce::String PayloadFacts::json() const
{
    // Each fact is spliced in as raw JSON, so a replacement can change a value's type as well as
    // its value; the issue date is fixed.
    return "{\"schema\": " + schema + ", \"issued\": \"2026-12-01\", \"allowed_hosts\": " + allowedHosts +
           ", \"products\": {\"" + product + "\": {\"name\": " + name + ", \"notes\": " + notes +
           ", \"page\": " + page + ", \"version\": " + version + ", \"platforms\": {\"" + platform +
           "\": {\"url\": " + url + ", \"sha256\": " + sha256 + ", \"size\": " + size +
           ", \"min_os\": " + minOs + "}}}}}";
}
} // namespace trillix::test
