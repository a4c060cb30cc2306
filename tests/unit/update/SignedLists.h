#pragma once

#include "update/Manifest.h"

#include <juce_core/juce_core.h>

namespace trillix::test
{
// An Ed25519 key pair made for one test (libsodium's key generation).
struct SigningKeys
{
    SigningKeys();

    fennick::update::PublicKey publicKey{};
    std::array<unsigned char, 64> secretKey{};
};

// The envelope around the payload text, signed over the format, a line feed and the payload.
juce::String signedList(const juce::String& payloadJson, const SigningKeys& keys);

// The same envelope with its parts given as they are: for lists that break one rule.
juce::String envelope(const juce::var& format, const juce::var& payload, const juce::var& signature);

juce::String base64(const juce::MemoryBlock& bytes);
juce::MemoryBlock signatureOver(const juce::MemoryBlock& payload, const SigningKeys& keys);

// A payload that lists one product with one installer, every value valid; the replacements
// (a JSON text each) change one value at a time.
struct PayloadFacts
{
    juce::String product = "Tovalin";
    juce::String name = "\"Trillix 8-Bit Effect\"";
    juce::String version = "\"1.1\"";
    juce::String notes = "\"Sharper pitch tracking.\"";
    juce::String page = "\"https://fennick.audio/trillix\"";
    juce::String platform = "linux-x86_64";
    juce::String url = "\"https://dl.fennick.audio/Tovalin-1.1.tar.gz\"";
    juce::String sha256 = "\"" + juce::String::repeatedString("ab", 32) + "\"";
    juce::String size = "1000";
    juce::String minOs = "\"\"";
    juce::String allowedHosts = "[\"dl.fennick.audio\"]";
    juce::String schema = "1";

    juce::String json() const;
};
} // namespace trillix::test
