/*
 * Builds the maker's service from the product identity, the signing key, this build's platform key
 * and a folder under the system temporary directory. It also turns platform keys into the system
 * names the card shows.
 */
#include "update/Service.h"

#include "update/SigningKey.h"

namespace fennick::update
{
Service Service::maker()
{
    // On macOS the framework's temporary folder is the host's own cache folder.
    return {TOVAProduct::updateListAddress, makerSigningKey, thisPlatformKey(),
            juce::File::getSpecialLocation(juce::File::tempDirectory)
                .getChildFile(juce::String(TOVAProduct::maker) + " Updates")};
}

juce::String thisPlatformKey()
{
#if JUCE_MAC
    return "mac-universal";
#elif JUCE_LINUX && defined(__x86_64__)
    return "linux-x86_64";
#elif JUCE_LINUX && defined(__aarch64__)
    return "linux-aarch64";
#else
    // Any build that is neither macOS nor Linux on x86_64 or aarch64 reports the Windows key.
    return "windows-x64";
#endif
}

juce::String systemNameOf(const juce::String& platformKey)
{
    // Matched by prefix only, so any key that starts with neither mac nor linux is named Windows.
    if (platformKey.startsWith("mac"))
        return "macOS";
    if (platformKey.startsWith("linux"))
        return "Linux";
    return "Windows";
}
} // namespace fennick::update
