#pragma once

#include "update/Manifest.h"

#include <ProductIdentity.h>

namespace fennick::update
{

// Where a checker asks for updates, whose signature it trusts, which installers it takes, and
// where downloads go. The plug-in always uses maker(); tests point a checker at their own server.
struct Service
{
    juce::String manifestUrl;
    PublicKey publicKey{};
    juce::String platformKey;
    juce::File downloadRoot; // holds one private folder per download

    static Service maker();
};

// "mac-universal" on macOS, "linux-x86_64" on 64-bit Intel Linux.
juce::String thisPlatformKey();

// The system an installer for the platform key runs on, as the card names it.
juce::String systemNameOf(const juce::String& platformKey);
} // namespace fennick::update
