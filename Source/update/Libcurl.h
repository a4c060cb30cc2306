#pragma once

#include <juce_core/juce_core.h>

namespace fennick::update
{
// The plug-in opens libcurl only when it first makes a request, so that hosts never load
// libcurl and its dependencies just by scanning it; JUCE then assumes the library is there.
// True when libcurl can be opened under one of the names JUCE tries. Checked before every
// request, so that a computer without libcurl gets a message instead of a crash.
bool libcurlLoads();

namespace network_text
{
inline const juce::String noLibcurl = "libcurl is not installed (on Debian and Ubuntu: apt install libcurl4)";
}
} // namespace fennick::update
