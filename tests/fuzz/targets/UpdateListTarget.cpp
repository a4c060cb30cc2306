/*
 * Feeds each input to the update manifest reader twice. The first read takes it as a complete
 * envelope checked against a fixed public key. The second takes it as the payload of an envelope
 * signed here with the matching secret key, so content rules past signature verification are
 * reached. After each read, brokenPromise checks the outcome: a refusal must carry a listed
 * message and keep no content, and an accepted manifest must keep only conforming hosts, releases
 * and installers and give the expected verdict.
 */
#include "UpdateListTarget.h"

#include "state/DocumentReader.h"
#include "update/AddressRules.h"
#include "update/Verdict.h"

#include <sodium.h>

#include <cstring>

namespace trillix::fuzz
{
namespace
{
using namespace fennick::update;

// Matches the refusal against the whole messages paired with their codes, then against the
// per-release endings, which only badContent may carry. Any other pair counts as a broken promise.
bool knownRefusal(const Opened& opened)
{
    static const std::pair<Refusal, const char*> whole[] = {
        {Refusal::notAList, "not a Fennick update manifest"},
        {Refusal::notSigned, "the update list is not signed"},
        {Refusal::notAList, "the update list's payload is not base64"},
        {Refusal::badSignature, "the update list's signature is malformed"},
        {Refusal::badSignature, "the update list's signature does not verify"},
        {Refusal::badContent, "unknown update list schema"},
        {Refusal::badContent, "the update list names no download hosts"},
        {Refusal::badContent, "the update list has no products"},
    };
    for (const auto& [code, message] : whole)
        if (opened.refusal == code && opened.message == message)
            return true;

    // Per-release messages start with varying text, so only their fixed endings are compared.
    static const char* const aboutOneRelease[] = {": no name or version",
                                                  ": the page is not https",
                                                  ": no platforms",
                                                  ": the installer is not https on an allowed host",
                                                  ": no size",
                                                  ": no sha256",
                                                  ": min_os is not a version"};
    for (const auto* ending : aboutOneRelease)
        if (opened.refusal == Refusal::badContent && opened.message.endsWith(ending))
            return true;
    return false;
}

std::optional<std::string> brokenPromise(const Opened& opened)
{
    if (!opened.accepted())
    {
        if (!knownRefusal(opened))
            return "unknown refusal " + std::to_string(static_cast<int>(opened.refusal)) + ": " +
                   opened.message.toStdString();
        if (!opened.manifest.products.empty() || !opened.manifest.allowedHosts.isEmpty())
            return "a refused list kept content";
        return std::nullopt;
    }

    if (opened.message.isNotEmpty())
        return "an accepted list carries a message";
    const auto& manifest = opened.manifest;
    if (manifest.allowedHosts.isEmpty())
        return "accepted without download hosts";
    for (const auto& host : manifest.allowedHosts)
        if (host.isEmpty() || host != host.toLowerCase())
            return "kept an unusable host: " + host.toStdString();

    // A fixed current version: a release newer than 1.0.0 must yield updateAvailable and any other
    // must yield upToDate. For example, 1.0.1 gives updateAvailable and 1.0.0 gives upToDate.
    const auto current = *Version::parse("1.0.0");
    for (const auto& [product, release] : manifest.products)
    {
        if (release.name.isEmpty() || (release.page.isNotEmpty() && !release.page.startsWith("https://")))
            return "kept a release without a name or with a plain page: " + product.toStdString();
        if (release.installers.empty())
            return "kept a release without installers: " + product.toStdString();
        for (const auto& [platform, installer] : release.installers)
        {
            // Repeats the installer rules independently: an allowed URL, a size from 1 to
            // 4294967296 (2^32) bytes, a hash that isHex64 accepts, and a parseable min_os when
            // one is given.
            if (!urlAllowed(installer.url, manifest.allowedHosts, false) || installer.size < 1 ||
                installer.size > 4294967296LL || !core_detail::isHex64(installer.sha256) ||
                (installer.minOs.isNotEmpty() && !Version::parse(installer.minOs)))
                return "kept an installer that breaks a rule: " + (product + " " + platform).toStdString();

            const auto verdict = evaluate(manifest, product, current, platform, std::nullopt);
            const auto expected =
                release.version > current ? VerdictKind::updateAvailable : VerdictKind::upToDate;
            if (verdict.kind != expected)
                return "unexpected verdict for " + (product + " " + platform).toStdString();
        }
    }
    return std::nullopt;
}

juce::String signedEnvelope(const std::uint8_t* payload, std::size_t size, const unsigned char* secretKey)
{
    // The signature covers the format string, a newline and the raw payload, in that order. The
    // envelope carries the payload in base64 beside the signature.
    juce::MemoryBlock message(manifestFormat, std::strlen(manifestFormat));
    message.append("\n", 1);
    message.append(payload, size);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, static_cast<const unsigned char*>(message.getData()),
                         message.getSize(), secretKey);

    auto envelope = std::make_unique<juce::DynamicObject>();
    envelope->setProperty("format", manifestFormat);
    envelope->setProperty("payload", juce::Base64::toBase64(payload, size));
    envelope->setProperty("signature", juce::Base64::toBase64(signature, sizeof signature));
    // var takes the DynamicObject through its reference count, so the unique_ptr releases it
    // instead of deleting it.
    return juce::JSON::toString(juce::var(envelope.release()));
}
} // namespace

UpdateListTarget::UpdateListTarget()
{
    // A fixed seed: the same key in every run, so every input behaves the same every time.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium did not start");
    std::array<unsigned char, 32> seed{};
    seed.fill(7);
    // crypto_sign_seed_keypair derives the 32-byte public key and 64-byte secret key
    // deterministically from the seed.
    crypto_sign_seed_keypair(publicKey.data(), secretKey.data(), seed.data());
}

std::optional<std::string> UpdateListTarget::run(const std::uint8_t* data, std::size_t size)
{
    const auto text = tova::document::decodeUtf8(data, size);
    // Invalid UTF-8 becomes an empty string rather than being skipped, so the reader's handling of
    // empty text is checked too.
    if (auto problem = brokenPromise(openManifest(text.value_or(juce::String()), publicKey, false)))
        return "as a list: " + *problem;

    if (size == 0)
        return std::nullopt;
    const auto signedByUs = openManifest(signedEnvelope(data, size, secretKey.data()), publicKey, false);
    // A list signed here must get past the signature stage. Only a content refusal is allowed,
    // since the payload is arbitrary.
    if (signedByUs.refusal != Refusal::none && signedByUs.refusal != Refusal::badContent)
        return "a well-signed list was refused: " + signedByUs.message.toStdString();
    if (auto problem = brokenPromise(signedByUs))
        return "as a payload: " + *problem;
    return std::nullopt;
}
} // namespace trillix::fuzz
