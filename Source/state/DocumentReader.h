#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// Reads state chunks and preset files that may come from anywhere. The framework's XML parser
// descends recursively and expands document-type entities, so text is only handed to it after a
// plain forward scan has shown that it is ordinary markup of bounded depth without a document
// type; that keeps hostile documents from exhausting the stack or pulling in other files.
namespace tova::document
{
inline constexpr int maximumNesting = 32;
inline constexpr int maximumAttributesPerElement = 64;

// UTF-8 bytes (an optional byte-order mark is skipped) as text; empty when they are not UTF-8.
// A zero byte ends the text, as it would for the parser.
std::optional<juce::String> decodeUtf8(const void* bytes, size_t numBytes);

// Whether the text is plain markup the parser can take safely: one root element, nesting at most
// maximumNesting deep, at most maximumAttributesPerElement attributes per element, each name once
// per element, only the predefined and numeric character references, no document type, and no
// processing instruction inside the root element.
bool hasSafeShape(const juce::String& text);

// The parsed document, or nothing when the text is not safe, well-shaped XML.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);

// Unwraps the framework's binary XML envelope (magic number, text length, text) and parses the
// text; nothing when the data is not such an envelope around safe XML.
std::unique_ptr<juce::XmlElement> unwrapBinary(const void* data, int sizeInBytes);

// A stored number. Text counts only when it is a plain decimal number (sign, digits, point,
// exponent of at most four digits: no words, no "nan" or "inf"); the result must be finite and is limited to
// the float range. Anything else gives nothing, so callers can keep or default the value instead.
std::optional<float> finiteNumber(const juce::var& stored);
} // namespace tova::document
