/*
 * Tests the checks that guard state restoring. isCleanUtf8 validates raw bytes. isPlainXml
 * validates structure under a nesting limit. parseUntrustedXml yields a document only when both
 * pass. readStateChunkXml unwraps a state chunk's header before parsing. Each test is a table of
 * named cases, and a case's name is streamed with any failed expectation.
 */
#include "UntrustedXml.h"
#include "support/StateChunks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using trillix::test::nestedDocument;
using trillix::test::stateChunk;

TEST(UntrustedXml, Utf8)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool clean;
    };
    // The zero-byte case needs the length constructor; a string literal alone would end at the
    // zero.
    const Case cases[]{
        {"ASCII", "<a b=\"c\"/>", true},
        {"two, three and four byte sequences", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"empty", "", true},
        {"sequence cut short at the end", "ab\xe2\x82", false},
        {"lead byte that cannot lead", "a\xff", false},
        {"lone continuation byte", "a\x80", false},
        {"overlong two bytes", "\xc0\xaf", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"continuation missing in the middle", "\xe2\x28\xa1", false},
        {"zero byte", std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tova::isCleanUtf8(c.bytes.data(), c.bytes.size()), c.clean) << c.what;
}

TEST(UntrustedXml, PlainXml)
{
    struct Case
    {
        const char* what;
        const char* xml;
        bool plain;
    };
    // With the limit of 4 passed below, the two nesting cases differ only in whether e is
    // self-closing. Four open elements plus a self-closing fifth pass, and a fifth opened element
    // fails.
    const Case cases[]{
        {"a state as the framework writes it",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tovalin program=\"3\">\n  <PARAM id=\"chip\" "
         "value=\"0.5\"/>\n  <COMPARE active=\"A\"/>\n</Tovalin>\n",
         true},
        {"self-closing root", "<Tovalin/>", true},
        {"single quotes, spaces around =", "<a b = 'c' d=\"e\" />", true},
        {"entities and character references",
         "<a v=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x1F3B5;\">x &#1114111; y</a>", true},
        {"text, comments and CDATA", "<a>t<!-- <b> --><![CDATA[<c>]]><d/>u</a>", true},
        {"comment before the root", "<!-- saved --><a/>", true},
        {"whatever follows the root", "<a/><?x?><b", true},
        {"nesting at the limit", "<a><b><c><d><e/></d></c></b></a>", true},
        {"nesting past the limit", "<a><b><c><d><e></e></d></c></b></a>", false},
        {"processing instruction inside an element", "<a><?x?>y</a>", false},
        {"processing instruction before the root", "<?xml version=\"1.0\"?><?x?><a/>", false},
        {"document type declaration", "<!DOCTYPE a [<!ENTITY e \"<a>&e;</a>\">]><a>&e;</a>", false},
        {"root never closed", "<a><b/>", false},
        {"end tag of another element", "<a><b></a></b>", false},
        {"'<' in an attribute value", "<a b=\"<c>\"/>", false},
        {"unquoted attribute value", "<a b=c/>", false},
        {"attributes without space between them", "<a b=\"1\"c=\"2\"/>", false},
        {"attribute without value", "<a b/>", false},
        {"same attribute twice", "<a b=\"1\" c=\"2\" b=\"3\"/>", false},
        {"unknown entity", "<a>&nbsp;</a>", false},
        {"reference to character 0", "<a>&#0;</a>", false},
        {"reference to a surrogate", "<a>&#xD800;</a>", false},
        {"reference above U+10FFFF", "<a>&#x110000;</a>", false},
        {"reference without ';'", "<a>&#65</a>", false},
        {"name starting with a digit", "<1a/>", false},
        {"name with a non-ASCII letter", "<a\xc3\xa9/>", false},
        {"text before the root", "x<a/>", false},
        {"unterminated comment", "<a><!-- </a>", false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tova::isPlainXml(c.xml, std::strlen(c.xml), 4), c.plain) << c.what;
}

TEST(UntrustedXml, ParsesOnlySafeText)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool parsed;
    };
    const Case cases[]{
        {"a document", "<Tovalin program=\"2\"><PARAM id=\"chip\" value=\"0.5\"/></Tovalin>", true},
        {"nesting at the limit", nestedDocument(tova::maxXmlNesting - 1), true},
        {"nesting past the limit", nestedDocument(tova::maxXmlNesting), false},
        {"broken UTF-8 in a value", "<Tovalin a=\"\xff\"/>", false},
        {"text after an instruction inside an element", "<Tovalin><?x?>y</Tovalin>", false},
        {"not XML", "hello", false},
        {"empty", "", false},
        {"text ending at a zero byte", std::string("<Tovalin/>\0\xff<", 13), true},
        {"broken UTF-8 right before a zero byte", std::string("<Tovalin/>\xe2\0\x82\xac", 14), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tova::parseUntrustedXml(c.text.data(), c.text.size()) != nullptr, c.parsed) << c.what;
}

TEST(UntrustedXml, StateChunkEnvelope)
{
    const std::string document = "<Tovalin program=\"1\"/>";
    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
        bool read;
    };
    // A copy of a valid chunk with only its first byte changed, so the magic number is the only
    // thing wrong.
    auto wrongMagic = stateChunk(document);
    static_cast<char*>(wrongMagic.getData())[0] = 'X';
    // The second argument to stateChunk sets the length field. The document is 22 characters: a
    // length of 100000, past the data, still reads. A length of 10 cuts the document and fails,
    // and 0x80000000 is one past the largest int.
    const Case cases[]{
        {"as the framework writes it", stateChunk(document), true},
        {"length field beyond the data", stateChunk(document, 100000), true},
        {"length field cutting the document short", stateChunk(document, 10), false},
        {"length field zero", stateChunk(document, 0), false},
        {"length field above the largest int", stateChunk(document, 0x80000000u), false},
        {"wrong magic number", wrongMagic, false},
        {"header only", juce::MemoryBlock(stateChunk(document).getData(), 8), false},
    };
    for (const auto& c : cases)
    {
        // The size goes through int to match the host's state API.
        const auto xml = tova::readStateChunkXml(c.chunk.getData(), static_cast<int>(c.chunk.getSize()));
        EXPECT_EQ(xml != nullptr, c.read) << c.what;
    }
    // Null data with size zero gives null, not a parse of nothing.
    EXPECT_EQ(tova::readStateChunkXml(nullptr, 0), nullptr);
}

} // namespace
