#pragma once

#include <juce_core/juce_core.h>

namespace manualpage
{
// Where the packages put the manual: the per-user install (install.sh), the system-wide one
// (install.sh --system) and the Debian package, in the order they are looked at.
juce::Array<juce::File> installedCopies();

// The page HELP opens: the first installed copy that exists, as a file URL, so the manual that
// matches this installation opens even offline; otherwise the web address.
juce::URL choose(const juce::String& webAddress, const juce::Array<juce::File>& copies = installedCopies());
} // namespace manualpage
