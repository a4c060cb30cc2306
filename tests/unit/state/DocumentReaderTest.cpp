/*
 * Tests the reader that guards restored plug-in state. hasSafeShape screens raw text for a
 * restricted XML shape, and parse builds an element tree; the shape cases require parse to return
 * null exactly when the screen rejects the text. decodeUtf8 turns bytes into text only when every
 * sequence is well formed. unwrapBinary reads a chunk written by the framework's copyXmlToBinary,
 * and finiteNumber turns a stored attribute value into a finite float or refuses it.
 */
#include "state/DocumentReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
using namespace tova::document;

// Builds depth empty elements nested inside each other; for example, depth 2 gives <a><a></a></a>.
// It probes maximumNesting at its limit and one past it.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Builds one empty element with count distinct single-quoted attributes, n0='0', n1='1' and so on,
// to probe maximumAttributesPerElement.
std::string withAttributes(int count)
{
    std::string text = "<a";
    for (int i = 0; i < count; ++i)
        text += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return text + "/>";
}

TEST(DocumentReader, ShapeCheck)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool safe;
    };
    // Each case pairs a text with whether it is accepted; the boundary cases take their limits
    // from the reader's own constants, so they follow any change to them.
    const std::vector<Case> cases{
        {"the framework's single-line output",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <T a=\"1\"><P id=\"x\"/></T>", true},
        {"comments, character data and references",
         "<!-- c --><T>text &amp; &#60; &#x3C; &lt;<![CDATA[<not/><markup>]]><!-- <a><a> --></T>", true},
        {"a reference inside an attribute", "<T v=\"&quot;&#10;\" w='\"'/>", true},
        {"trailing content after the root is never parsed", "<T/><unclosed>", true},
        {"exactly the deepest nesting", nested(maximumNesting), true},
        {"one level too deep", nested(maximumNesting + 1), false},
        {"exactly the most attributes", withAttributes(maximumAttributesPerElement), true},
        {"one attribute too many", withAttributes(maximumAttributesPerElement + 1), false},
        {"a document type", "<!DOCTYPE T><T/>", false},
        {"an instruction before the root", "<?xml version=\"1.0\"?><?other?><T/>", true},
        {"an instruction inside the root", "<T><?x?>text</T>", false},
        {"the same attribute twice", "<T a=\"1\" b=\"2\" a=\"3\"/>", false},
        {"a declaration inside the root", "<T><!ENTITY x \"y\"></T>", false},
        {"markup inside an attribute", "<T v=\"<a>\"/>", false},
        {"a bare ampersand", "<T>a & b</T>", false},
        {"an unterminated reference", "<T>&amp</T>", false},
        {"an overlong numeric reference", "<T>&#1234567890123;</T>", false},
        {"a quote a reference could swallow", "<T v=\"&#1\";/>", false},
        {"text before the root", "x<T/>", false},
        {"no root", "  <!-- only a comment -->  ", false},
        {"a root never closed", "<T><P/>", false},
        {"an unterminated comment", "<T><!-- </T>", false},
        {"character data outside the root", "<![CDATA[x]]><T/>", false},
        {"attributes without space between them", "<T a=\"1\"b=\"2\"/>", false},
        {"an unquoted attribute", "<T a=1/>", false},
        {"space after the opening bracket", "< T/>", false},
        {"empty text", "", false},
    };
    for (const auto& c : cases)
    {
        // The screen and the parser are held to the same verdict, so parse must also reject every
        // text the screen rejects.
        EXPECT_EQ(hasSafeShape(juce::String(c.text)), c.safe) << c.name;
        EXPECT_EQ(parse(juce::String(c.text)) != nullptr, c.safe) << c.name;
    }
}

TEST(DocumentReader, DecodesOnlyUtf8)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::optional<juce::String> text;
    };
    // An accepted input gives back its text and a rejected one gives nullopt; empty input gives an
    // empty string, not nullopt.
    const std::vector<Case> cases{
        {"plain text", "<T/>", juce::String("<T/>")},
        {"a byte-order mark is skipped", "\xef\xbb\xbf<T/>", juce::String("<T/>")},
        {"multi-byte characters", "\xc3\xa9t\xc3\xa9", juce::String::fromUTF8("\xc3\xa9t\xc3\xa9")},
        {"a zero byte ends the text", std::string("<T/>\0<junk", 10), juce::String("<T/>")},
        {"a broken sequence", "<T>\xc3\x28</T>", std::nullopt},
        {"a sequence cut at the end", "<T/>\xe2\x82", std::nullopt},
        {"nothing", "", juce::String()},
        // The well-formed ranges of the Unicode standard (table 3-7).
        {"a four-byte character", "\xf0\x9f\x8e\xae", juce::String::fromUTF8("\xf0\x9f\x8e\xae")},
        {"the last character, U+10FFFF", "\xf4\x8f\xbf\xbf", juce::String::fromUTF8("\xf4\x8f\xbf\xbf")},
        {"an overlong two-byte form", "<\xc1\xaf/>", std::nullopt},
        {"an overlong zero", "<T>\xc0\x80</T>", std::nullopt},
        {"an overlong three-byte form", "\xe0\x80\xaf", std::nullopt},
        {"an overlong four-byte form", "\xf0\x8f\xbf\xbf", std::nullopt},
        {"a surrogate half", "\xed\xa0\x80", std::nullopt},
        {"past U+10FFFF", "\xf4\x90\x80\x80", std::nullopt},
        {"a lone continuation byte", "\x80", std::nullopt},
        {"a byte no character starts with", "\xff", std::nullopt},
    };
    // decodeUtf8 takes a pointer and a byte count, so the zero byte embedded in one case, and the
    // bytes after it, reach the decoder instead of ending the string early.
    for (const auto& c : cases)
        EXPECT_EQ(decodeUtf8(c.bytes.data(), c.bytes.size()), c.text) << c.name;
}

TEST(DocumentReader, UnwrapsWhatTheFrameworkWraps)
{
    juce::XmlElement root("T");
    root.setAttribute("name", juce::String::fromUTF8("caf\xc3\xa9 & <bar>"));
    root.createNewChildElement("P")->setAttribute("v", 0.25);
    juce::MemoryBlock chunk;
    // The name attribute holds non-ASCII text and characters that need escaping, so the round trip
    // through the framework's binary wrapping covers both encoding and escaping.
    juce::AudioProcessor::copyXmlToBinary(root, chunk);

    const auto read = unwrapBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
    ASSERT_NE(read, nullptr);
    // Passing false makes attribute order count, so the unwrapped element must match the original
    // exactly.
    EXPECT_TRUE(read->isEquivalentTo(&root, false));
}

TEST(DocumentReader, FiniteNumbers)
{
    struct Case
    {
        juce::var stored;
        std::optional<float> number;
    };
    const auto largest = std::numeric_limits<float>::max();
    // Out-of-range text clamps: 1e300 becomes the largest float and 1e-9999 underflows to zero.
    // 1e999 and exponents written with five or more digits, even 1e00001, are refused. Only
    // decimal text is read: surrounding spaces, a leading plus and a bare leading or trailing
    // point are allowed, while hex, nan, inf, a missing exponent and two numbers are not. Numeric
    // vars such as 0.75 and 7 pass through.
    for (const auto& c : {Case{"0.25", 0.25f},
                          Case{" -3 ", -3.0f},
                          Case{"+1e2", 100.0f},
                          Case{".5", 0.5f},
                          Case{"5.", 5.0f},
                          Case{"1e300", largest},
                          Case{"-1e300", -largest},
                          Case{"1e999", {}},
                          Case{"1e-9999", 0.0f},
                          Case{"1e0300", largest},
                          Case{"1e429496729639", {}},
                          Case{"1e00001", {}},
                          Case{"nan", {}},
                          Case{"inf", {}},
                          Case{"half", {}},
                          Case{"", {}},
                          Case{"1e", {}},
                          Case{"0x10", {}},
                          Case{"1 2", {}},
                          Case{0.75, 0.75f},
                          Case{7, 7.0f}})
        EXPECT_EQ(finiteNumber(c.stored), c.number) << c.stored.toString();
}
} // namespace
