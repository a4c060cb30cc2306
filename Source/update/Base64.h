#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace fennick::update
{
// Standard Base64 (RFC 4648, with padding). Decoding refuses anything else: characters outside
// the alphabet (white space included), a length that is not a multiple of four, misplaced
// padding, or padding bits that are not zero. An empty text decodes to no bytes.
std::optional<juce::MemoryBlock> decodeBase64(const juce::String& text);
} // namespace fennick::update
