#pragma once

#include <juce_core/juce_core.h>

namespace fennick::update
{
// Whether the update checker may fetch from this address: https on the default port from one
// of the hosts, or (only with allowLocal) plain http on this computer. Anything that could make
// one address mean another host (user names, escapes, white space, backslashes) is refused.
bool urlAllowed(const juce::String& url, const juce::StringArray& allowedHosts, bool allowLocal);

// The host part of an address, lowercased (the port and everything after it dropped); empty
// when the address has no "://".
juce::String hostOf(const juce::String& url);
} // namespace fennick::update
