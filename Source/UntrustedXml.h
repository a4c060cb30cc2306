#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading XML that comes from outside the product: a state chunk handed back by a host, a preset
// file. The framework's parser is safe only for well-formed text. On malformed text it
// - steps over a UTF-8 sequence by the length its first byte announces, so a sequence cut short
//   at the end of the text sends it past the end of its buffer;
// - runs round one loop for ever on text after a processing instruction inside an element;
// - follows document type declarations into entity expansions of its own;
// and on deep nesting it recurses once per element, with work that grows with the square of
// the depth, until the stack runs out. So such text is checked first: it must be clean UTF-8 and
// plain, well-formed XML of the kind the product and the framework write, nested no deeper than
// maxXmlNesting. Anything else gives nothing, as text that is not XML does.
namespace tova
{
// Deeper than anything the product writes by far, shallow enough for any thread's stack.
inline constexpr int maxXmlNesting = 256;

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) without zero bytes.
bool isCleanUtf8(const char* text, std::size_t numBytes);

// Well-formed XML made of: an optional XML declaration, then one root element with attributes
// in quotes (each name once per element), child elements, text, comments and CDATA sections; ASCII names;
// only the five named entities and numeric character references; end tags that match; no deeper nesting than
// the limit. No document type declaration and no other processing instruction. What follows the root element
// is not looked at (the parser does not read it either).
bool isPlainXml(const char* text, std::size_t numBytes, int nestingLimit = maxXmlNesting);

// The document in the text (which ends at its first zero byte, if any), or nothing when the
// text is not clean, plain XML.
std::unique_ptr<juce::XmlElement> parseUntrustedXml(const char* text, std::size_t numBytes);

// The document inside a state chunk in the framework's binary XML envelope (magic number,
// text length, text), read as the framework reads it, or nothing.
std::unique_ptr<juce::XmlElement> readStateChunkXml(const void* data, int sizeInBytes);
} // namespace tova
