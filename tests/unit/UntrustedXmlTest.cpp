#include "UntrustedXml.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using trillix::test::ProcessorHarness;

std::string nested(int depth)
{
    std::string text = "<Tovalin>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</Tovalin>";
}

// The framework's binary XML envelope around a text, with its own length field.
juce::MemoryBlock envelope(const std::string& text, juce::uint32 declaredLength)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(declaredLength));
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

juce::MemoryBlock envelope(const std::string& text)
{
    return envelope(text, static_cast<juce::uint32>(text.size()));
}

TEST(UntrustedXml, Utf8)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool clean;
    };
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

TEST(UntrustedXml, NestingDepth)
{
    struct Case
    {
        const char* xml;
        int deepest; // the text nests deeper than this - 1, but not deeper than this
    };
    const Case cases[]{
        {"<a/>", 1},
        {"<a><b/><c/></a>", 2},
        {"<a><b><c></c></b></a>", 3},
        {"<a x=\">\" y='/>'><b/></a>", 2},
        {"<a><!-- <b><c> --><![CDATA[<d><e>]]><?pi <f>?><g/></a>", 2},
        {"<?xml version=\"1.0\"?><!DOCTYPE a><a><b></b><c></c></a>", 2},
        {"<a><b><c x=\"unterminated", 3},
    };
    for (const auto& c : cases)
    {
        const std::string xml(c.xml);
        EXPECT_TRUE(tova::nestsDeeperThan(xml.data(), xml.size(), c.deepest - 1)) << c.xml;
        EXPECT_FALSE(tova::nestsDeeperThan(xml.data(), xml.size(), c.deepest)) << c.xml;
    }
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
        {"nesting at the limit", nested(tova::maxXmlNesting - 1), true},
        {"nesting past the limit", nested(tova::maxXmlNesting), false},
        {"broken UTF-8 in a value", "<Tovalin a=\"\xff\"/>", false},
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
    auto wrongMagic = envelope(document);
    static_cast<char*>(wrongMagic.getData())[0] = 'X';
    const Case cases[]{
        {"as the framework writes it", envelope(document), true},
        {"length field beyond the data", envelope(document, 100000), true},
        {"length field cutting the document short", envelope(document, 10), false},
        {"length field zero", envelope(document, 0), false},
        {"length field above the largest int", envelope(document, 0x80000000u), false},
        {"wrong magic number", wrongMagic, false},
        {"header only", juce::MemoryBlock(envelope(document).getData(), 8), false},
    };
    for (const auto& c : cases)
    {
        const auto xml = tova::readStateChunkXml(c.chunk.getData(), static_cast<int>(c.chunk.getSize()));
        EXPECT_EQ(xml != nullptr, c.read) << c.what;
    }
    EXPECT_EQ(tova::readStateChunkXml(nullptr, 0), nullptr);
}

// A chunk nested far deeper than any state would exhaust the stack of the host's thread in
// the framework's recursive parser; it is ignored, and the settings stay as they were.
TEST(UntrustedXml, DeeplyNestedStateChunkLeavesTheSettingsAlone)
{
    ProcessorHarness harness;
    harness.set("chip", 0.75f);
    const auto chunk = envelope(nested(200000));
    harness.processor().setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_FLOAT_EQ(harness.processor().getParameters().getParameter("chip")->getValue(), 0.75f);
}
} // namespace
