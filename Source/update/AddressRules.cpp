/*
 * Checks update addresses by their text alone. authorityOf cuts out what lies between "://" and
 * the first path, query or fragment mark, split takes a port from after the last colon, and
 * urlAllowed adds the scheme and host rules on top. hostOf reuses the same two steps, so both
 * functions agree on what an address's host is.
 */
#include "update/AddressRules.h"

namespace fennick::update
{
namespace
{
juce::String authorityOf(const juce::String& url)
{
    return url.fromFirstOccurrenceOf("://", false, false)
        .upToFirstOccurrenceOf("/", false, false)
        .upToFirstOccurrenceOf("?", false, false)
        .upToFirstOccurrenceOf("#", false, false);
}

struct HostAndPort
{
    juce::String host, port;
    bool valid = true;
};

HostAndPort split(const juce::String& lowercaseAuthority)
{
    if (!lowercaseAuthority.containsChar(':'))
        return {lowercaseAuthority, {}, true};

    // Splits at the last colon, so "localhost:8080" gives host "localhost" and port "8080"; a port
    // that is empty or not all digits, as in "host:" or "host:x", makes the address invalid.
    HostAndPort parts{lowercaseAuthority.upToLastOccurrenceOf(":", false, false),
                      lowercaseAuthority.fromLastOccurrenceOf(":", false, false), true};
    parts.valid = parts.port.isNotEmpty() && parts.port.containsOnly("0123456789");
    return parts;
}
} // namespace

bool urlAllowed(const juce::String& url, const juce::StringArray& allowedHosts, bool allowLocal)
{
    const auto secure = url.startsWith("https://");
    const auto local = allowLocal && url.startsWith("http://");
    if (!secure && !local)
        return false;

    const auto authority = authorityOf(url);
    if (authority.isEmpty() || authority.containsAnyOf("@\\ %") || url.containsAnyOf("\r\n\t "))
        return false;

    const auto address = split(authority.toLowerCase());
    if (!address.valid)
        return false;

    // A local address never consults the host list, and any numeric port is accepted for it.
    if (local)
        return address.host == "127.0.0.1" || address.host == "localhost";

    return (address.port.isEmpty() || address.port == "443") && address.host.isNotEmpty() &&
           allowedHosts.contains(address.host);
}

juce::String hostOf(const juce::String& url)
{
    if (!url.contains("://"))
        return {};
    return split(authorityOf(url).toLowerCase()).host;
}
} // namespace fennick::update
