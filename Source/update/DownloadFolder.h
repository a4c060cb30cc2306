#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace fennick::update
{
// Removes the product's earlier download folders under root and makes a fresh one that only
// this user can enter (mode 0700), named from the product key and a random number. The root
// itself must be a real folder of this user, not a link; nothing when it cannot be made so.
std::optional<juce::File> makeDownloadFolder(const juce::File& root, const juce::String& productKey);

// Named only from the list's facts, never from the address it came from:
// "Tovalin-1.1.pkg" on macOS, "Tovalin-1.1-linux-x86_64.tar.gz" on Linux.
juce::String installerFileName(const juce::String& productKey, const juce::String& version,
                               const juce::String& platformKey);

// 64 lowercase hexadecimal digits; empty when the file cannot be read.
juce::String sha256Of(const juce::File& file);

// Whether the file is exactly the one the signed list describes.
bool matchesList(const juce::File& file, juce::int64 size, const juce::String& sha256);
} // namespace fennick::update
