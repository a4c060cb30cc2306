#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading XML that comes from outside the product: a state chunk handed back by a host, a preset
// file. The framework's parser is safe only for well-behaved text. It steps over a UTF-8 sequence
// by the length its first byte announces, so a sequence cut short at the end of the text sends it
// past the end of its buffer; and it recurses once per nested element (with work that grows with
// the square of the depth), so a deeply nested document exhausts the stack or stalls the thread.
// These functions check for both first and give nothing for such text.
namespace tova
{
// Deeper than anything the product writes by far, shallow enough for any thread's stack.
inline constexpr int maxXmlNesting = 256;

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) without zero bytes.
bool isCleanUtf8(const char* text, std::size_t numBytes);

// Whether elements nest deeper than the limit; comments, CDATA, declarations and quoted
// attribute values are skipped as the parser skips them.
bool nestsDeeperThan(const char* text, std::size_t numBytes, int limit);

// The document in the text (which ends at its first zero byte, if any), or nothing when the
// text is unsafe to parse or not XML.
std::unique_ptr<juce::XmlElement> parseUntrustedXml(const char* text, std::size_t numBytes);

// The document inside a state chunk in the framework's binary XML envelope (magic number,
// text length, text), read as the framework reads it, or nothing.
std::unique_ptr<juce::XmlElement> readStateChunkXml(const void* data, int sizeInBytes);
} // namespace tova
