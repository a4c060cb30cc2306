/*
 * Turns a downloaded update list into a Manifest in two passes. openManifest checks the envelope
 * and verifies the Ed25519 signature over the format name, a newline and the decoded payload
 * bytes, and only then does readPayload parse those same bytes as content. readRelease and
 * readInstaller each fill one product and one platform. The first broken rule anywhere returns a
 * refusal that replaces the whole result, so a list with one bad installer yields no products at
 * all. The field readers tell a missing text field apart from one of the wrong type.
 */
#include "update/Manifest.h"

#include "state/DocumentReader.h"
#include "update/AddressRules.h"
#include "update/Base64.h"
#include "update/Json.h"
#include "update/Signature.h"

#include <ProductIdentity.h>
#include <cstring>

namespace fennick::update
{
namespace
{
// Installer sizes from 1 byte up to this value, inclusive, are accepted.
constexpr juce::int64 largestInstaller = 4294967296LL;

// A text field: missing gives empty, a string gives itself, anything else gives nothing.
std::optional<juce::String> textField(const juce::var& object, const char* key)
{
    const auto& value = object[key];
    // Void and undefined both count as missing, so an absent key reads as empty text; a number or
    // object under the key gives nullopt, which the callers that use textField directly refuse.
    if (value.isVoid() || value.isUndefined())
        return juce::String();
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

juce::String textOrEmpty(const juce::var& object, const char* key)
{
    // For fields where a wrong type may be treated like absence: a number under url or sha256
    // becomes empty and then fails that field's own check.
    return textField(object, key).value_or(juce::String());
}

// Whole numbers only; anything else (fractions, texts, missing) counts as 0.
juce::int64 integerField(const juce::var& object, const char* key)
{
    const auto& value = object[key];
    // A double such as 1024.0 gives 0 here, which the size check then refuses.
    return value.isInt() || value.isInt64() ? static_cast<juce::int64>(value) : 0;
}

bool isNumber(const juce::var& value)
{
    return value.isInt() || value.isInt64() || value.isDouble();
}

juce::StringArray keptHosts(const juce::var& hosts)
{
    juce::StringArray kept;
    // Entries that are not strings, are empty, or contain any uppercase letter are dropped rather
    // than refused; readPayload refuses the list only when no host is left.
    if (const auto* entries = hosts.getArray())
        for (const auto& entry : *entries)
            if (entry.isString() && entry.toString().isNotEmpty() &&
                entry.toString() == entry.toString().toLowerCase())
                kept.add(entry.toString());
    return kept;
}

// Reads one installer; a refusal names the product and platform.
std::optional<Opened> readInstaller(const juce::var& object, const juce::String& label,
                                    const juce::StringArray& hosts, bool allowLocal, Installer& installer)
{
    // Fields are written before they are checked; on a refusal the caller discards the partly
    // filled installer.
    installer.url = textOrEmpty(object, "url");
    installer.sha256 = textOrEmpty(object, "sha256");
    installer.size = integerField(object, "size");
    const auto minOs = textField(object, "min_os");

    if (!urlAllowed(installer.url, hosts, allowLocal))
        return core_detail::refuse(Refusal::badContent,
                                   label + ": the installer is not https on an allowed host");
    // A size of 0, a negative size and a missing size (read as 0) are all reported as no size.
    if (installer.size < 1 || installer.size > largestInstaller)
        return core_detail::refuse(Refusal::badContent, label + ": no size");
    // Uppercase hex digits fail isHex64, so the list must write the digest in lowercase.
    if (!core_detail::isHex64(installer.sha256))
        return core_detail::refuse(Refusal::badContent, label + ": no sha256");
    // An absent or empty min_os means no minimum; a value that is not text, or text that
    // Version::parse rejects, is refused.
    if (!minOs || (minOs->isNotEmpty() && !Version::parse(*minOs)))
        return core_detail::refuse(Refusal::badContent, label + ": min_os is not a version");
    installer.minOs = *minOs;
    return std::nullopt;
}

std::optional<Opened> readRelease(const juce::var& object, const juce::String& product,
                                  const juce::StringArray& hosts, bool allowLocal, Release& release)
{
    release.product = product;
    const auto name = textField(object, "name");
    const auto page = textField(object, "page");
    const auto versionText = textField(object, "version");
    // A version of the wrong type and one that does not parse both leave version empty, which is
    // refused just below.
    const auto version = versionText ? Version::parse(*versionText) : std::nullopt;
    release.notes = textOrEmpty(object, "notes");

    if (!version || !name || name->isEmpty())
        return core_detail::refuse(Refusal::badContent, product + ": no name or version");
    if (!page || (page->isNotEmpty() && !page->startsWith("https://")))
        return core_detail::refuse(Refusal::badContent, product + ": the page is not https");
    // Copied only after name, page and version have passed.
    release.name = *name;
    release.page = *page;
    release.version = *version;

    // platforms must be a non-empty object; each key names a platform, and its value holds that
    // platform's installer.
    auto* platforms = object["platforms"].getDynamicObject();
    if (platforms == nullptr || platforms->getProperties().isEmpty())
        return core_detail::refuse(Refusal::badContent, product + ": no platforms");

    for (const auto& platform : platforms->getProperties())
    {
        Installer installer;
        const auto label = product + " " + platform.name.toString();
        // The first bad platform refuses the whole release, and with it the whole list.
        if (auto refused = readInstaller(platform.value, label, hosts, allowLocal, installer))
            return refused;
        release.installers.add(platform.name.toString(), std::move(installer));
    }
    return std::nullopt;
}

Opened readPayload(const juce::MemoryBlock& payloadBytes, bool allowLocal)
{
    // Bytes that are not valid UTF-8 give void, which fails the object check and is reported as an
    // unknown schema.
    const auto payloadText = tova::document::decodeUtf8(payloadBytes.getData(), payloadBytes.getSize());
    const auto payload = payloadText ? parseJson(*payloadText) : juce::var();
    const auto& schema = payload["schema"];
    // The schema must be a number whose int conversion is 1.
    if (!payload.isObject() || !isNumber(schema) || static_cast<int>(schema) != 1)
        return core_detail::refuse(Refusal::badContent, "unknown update list schema");

    Opened opened;
    // issued is kept as whatever text its value converts to; it is not checked.
    opened.manifest.issued = payload["issued"].toString();
    // The hosts are read before the products because every installer URL is checked against them.
    opened.manifest.allowedHosts = keptHosts(payload["allowed_hosts"]);
    if (opened.manifest.allowedHosts.isEmpty())
        return core_detail::refuse(Refusal::badContent, "the update list names no download hosts");

    auto* products = payload["products"].getDynamicObject();
    if (products == nullptr)
        return core_detail::refuse(Refusal::badContent, "the update list has no products");

    for (const auto& product : products->getProperties())
    {
        Release release;
        if (auto refused = readRelease(product.value, product.name.toString(), opened.manifest.allowedHosts,
                                       allowLocal, release))
            return *refused;
        opened.manifest.products.add(product.name.toString(), std::move(release));
    }
    return opened;
}
} // namespace

Opened openManifest(const juce::String& text, const PublicKey& publicKey, bool allowLocal)
{
    const auto envelope = parseJson(text);
    // Any envelope problem is reported as not a list, including text that is not JSON or that
    // nests too deep for parseJson.
    if (!envelope.isObject() || !envelope["format"].isString() ||
        envelope["format"].toString() != manifestFormat || !envelope["payload"].isString())
        return core_detail::refuse(Refusal::notAList,
                                   "not a " + juce::String(TOVAProduct::maker) + " update manifest");

    const auto& signatureValue = envelope["signature"];
    // Only a missing signature or an empty string counts as unsigned; a signature of another type
    // passes here and is refused below as malformed.
    if (signatureValue.isVoid() || signatureValue.isUndefined() ||
        (signatureValue.isString() && signatureValue.toString().isEmpty()))
        return core_detail::refuse(Refusal::notSigned, "the update list is not signed");

    const auto payload = decodeBase64(envelope["payload"].toString());
    // A payload that decodes to zero bytes is refused as not a list before any signature work.
    if (!payload || payload->getSize() == 0)
        return core_detail::refuse(Refusal::notAList, "the update list's payload is not base64");

    const auto signature = signatureValue.isString() ? decodeBase64(signatureValue.toString()) : std::nullopt;
    if (!signature || signature->getSize() != signatureSize)
        return core_detail::refuse(Refusal::badSignature, "the update list's signature is malformed");

    // The signed message is the format name, one newline, then the decoded payload bytes rather
    // than their base64 text, so a payload signed under another format name fails.
    juce::MemoryBlock signedBytes(manifestFormat, std::strlen(manifestFormat));
    signedBytes.append("\n", 1);
    signedBytes.append(payload->getData(), payload->getSize());
    if (!signatureValid(signedBytes.getData(), signedBytes.getSize(), *signature, publicKey))
        return core_detail::refuse(Refusal::badSignature, "the update list's signature does not verify");

    // The payload is parsed only after its signature has verified.
    return readPayload(*payload, allowLocal);
}

namespace core_detail
{
Opened refuse(Refusal code, const juce::String& message)
{
    Opened opened;
    opened.refusal = code;
    opened.message = message;
    return opened;
}

bool isHex64(const juce::String& text)
{
    // An empty text fails on length, and an uppercase digest fails on the alphabet.
    return text.length() == 64 && text.containsOnly("0123456789abcdef");
}
} // namespace core_detail
} // namespace fennick::update
