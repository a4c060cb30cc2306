/*
 * Tests for the state chunk the host saves and restores through getStateInformation and
 * setStateInformation. Helpers in support/Chunks.h turn chunks into XML and back, and restore
 * feeds a chunk to a processor. Each test edits a ProcessorHarness, saves, alters the XML or the
 * raw bytes, and restores into another harness. It then compares parameters, program, compare
 * slots, MIDI mappings, undo history and latency. Unusable input is caught by requiring the saved
 * chunk to stay byte for byte the same after the restore.
 */
#include "support/Chunks.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

namespace
{
using trillix::test::chunkToXml;
using trillix::test::ProcessorHarness;
using trillix::test::restore;
using trillix::test::wrapText;
using trillix::test::xmlToChunk;
using Slot = TOVAProcessor::Slot;

// Reads four bytes at the offset as a little-endian unsigned value, whatever the machine's byte
// order.
juce::uint32 littleEndianAt(const juce::MemoryBlock& chunk, size_t offset)
{
    return juce::ByteOrder::littleEndianInt(static_cast<const char*>(chunk.getData()) + offset);
}

// The juce::AudioProcessor qualifier selects the flat parameter list over the processor's own
// getParameters, which returns the tree. The values are normalised 0 to 1, in host order.
std::vector<float> normalisedValues(TOVAProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.juce::AudioProcessor::getParameters())
        values.push_back(parameter->getValue());
    return values;
}

// Remembers which parameters the host was told about.
struct HostNotifications : juce::AudioProcessorListener
{
    // Indices of parameters the host was told about; a set, so repeated notices for one parameter
    // count once.
    std::set<int> changed;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        changed.insert(index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
};

// Sets a "value" attribute of one "PARAM" element of a chunk.
juce::MemoryBlock withParameterText(const juce::MemoryBlock& chunk, const char* id, const char* text)
{
    // Every PARAM with the matching id is changed, then the XML is packed back into a chunk.
    auto xml = chunkToXml(chunk);
    for (auto* param : xml->getChildWithTagNameIterator("PARAM"))
        if (param->getStringAttribute("id") == id)
            param->setAttribute("value", text);
    return xmlToChunk(*xml);
}

TEST(StateChunk, UsesTheFrameworkBinaryXmlEnvelope)
{
    ProcessorHarness harness;
    harness.edit("chip", 0.25f);
    const auto chunk = harness.saveState();

    ASSERT_GT(chunk.getSize(), 9u);
    // The first four bytes must equal a fixed magic value. The next four hold the text length: the
    // chunk size less the 8-byte header and the one terminating zero byte.
    EXPECT_EQ(littleEndianAt(chunk, 0), 0x21324356u);
    EXPECT_EQ(littleEndianAt(chunk, 4), chunk.getSize() - 9);
    EXPECT_EQ(chunk[chunk.getSize() - 1], 0);

    // The text starts at offset 8 and leaves out the final zero byte, hence size - 9.
    const auto text = juce::String::fromUTF8(static_cast<const char*>(chunk.getData()) + 8,
                                             static_cast<int>(chunk.getSize() - 9));
    EXPECT_TRUE(text.contains("<Tovalin program=\"0\"><PARAM ")) << text;
    EXPECT_FALSE(text.containsAnyOf("\r\n")) << "the framework writes the chunk on one line";

    const auto xml = chunkToXml(chunk);
    ASSERT_NE(xml, nullptr);
    // With no second slot yet, the compare block is an empty element that only names the active
    // slot.
    EXPECT_EQ(xml->getNumChildElements(), 11); // ten parameters and the compare block
    EXPECT_TRUE(xml->getChildElement(10)->hasTagName("COMPARE"));
    EXPECT_EQ(xml->getChildElement(10)->getStringAttribute("active"), "A");
    EXPECT_EQ(xml->getChildElement(10)->getNumChildElements(), 0) << "no other slot yet";
    EXPECT_EQ(xml->getChildByAttribute("id", "chip")->getStringAttribute("value"), "0.25");
}

TEST(StateChunk, RoundTripIntoAFreshInstance)
{
    ProcessorHarness original;
    original.prepare(48000.0, 64);
    auto& source = original.processor();
    source.setCurrentProgram(2);
    source.selectCompareSlot(Slot::B);
    // All ten parameters move off their defaults, so each one must be restored and reported.
    const std::vector<std::pair<const char*, float>> edits{
        {"chip", 0.33f}, {"crunch", 0.61f}, {"echo", 0.47f},   {"octave", 0.0f}, {"type", 2.0f},
        {"mix", 0.8f},   {"input", -3.5f},  {"output", 4.25f}, {"bypass", 1.0f}, {"live", 1.0f}};
    for (const auto& [id, value] : edits)
        original.edit(id, value);

    // A controller mapping on channel 3, CC 21, so the restore can be shown to bring mappings
    // back.
    original.learnController("echo", 3, 21);

    const auto chunk = original.saveState();

    ProcessorHarness fresh;
    HostNotifications host;
    fresh.processor().addListener(&host);
    restore(fresh.processor(), chunk);
    fresh.processor().removeListener(&host);
    auto& copy = fresh.processor();

    EXPECT_EQ(normalisedValues(copy), normalisedValues(source));
    // One notice per parameter; a value the host is not told about would leave its display stale.
    EXPECT_EQ(host.changed.size(), edits.size()) << "every restored value reaches the host";
    EXPECT_EQ(copy.getCurrentProgram(), 2);
    EXPECT_EQ(copy.getActiveSlot(), Slot::B);
    EXPECT_EQ(copy.getOtherSlot(), source.getOtherSlot());
    // The other slot holds the settings from before B was selected, tagged with program 2.
    EXPECT_EQ(copy.getOtherSlot().tag, "program:2");

    int cc = 0, channel = 0;
    ASSERT_TRUE(copy.getMidiLearn().getMappingFor("echo", cc, channel));
    EXPECT_EQ(cc, 21);
    EXPECT_EQ(channel, 3);

    // A restore starts with no undo or redo history.
    EXPECT_FALSE(copy.getUndoHistory().canUndo());
    EXPECT_FALSE(copy.getUndoHistory().canRedo());
    // Saving the restored instance gives identical bytes, so nothing is lost or reordered on the
    // way.
    EXPECT_EQ(fresh.saveState(), chunk) << "saving again gives the same bytes";
}

TEST(StateChunk, RestoreEmptiesTheUndoHistoryOfBothSlots)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    harness.edit("chip", 0.1f);
    processor.selectCompareSlot(Slot::B);
    harness.edit("chip", 0.9f);
    const auto chunk = harness.saveState();
    // An edit followed by an undo leaves a redo step, which the restore must also clear.
    harness.edit("echo", 0.7f);
    processor.getUndoHistory().undo();
    ASSERT_TRUE(processor.getUndoHistory().canRedo());

    restore(processor, chunk);
    EXPECT_FALSE(processor.getUndoHistory().canUndo());
    EXPECT_FALSE(processor.getUndoHistory().canRedo());
    processor.selectCompareSlot(Slot::A);
    // Back in A, no undo remains either, while chip holds the 0.1 saved for slot A.
    EXPECT_FALSE(processor.getUndoHistory().canUndo()) << "slot A's history went with the restore";
    EXPECT_FLOAT_EQ(harness.plain("chip"), 0.1f);
}

// Chunks a host, a damaged project or an attacker might hand over. None of them may change
// anything, and none may crash the process.
std::vector<std::pair<std::string, juce::MemoryBlock>> unusableChunks(const juce::MemoryBlock& valid)
{
    // Copies the valid chunk and writes a 32-bit value at the offset in little-endian order, which
    // swapIfBigEndian gives on any machine.
    auto patched = [&valid](size_t offset, juce::uint32 value)
    {
        auto copy = valid;
        const auto stored = juce::ByteOrder::swapIfBigEndian(value);
        std::memcpy(static_cast<char*>(copy.getData()) + offset, &stored, sizeof(stored));
        return copy;
    };
    // The first bytes of the valid chunk, modelling a chunk cut short.
    auto prefix = [&valid](size_t bytes) { return juce::MemoryBlock(valid.getData(), bytes); };
    // A fixed seed gives the same bytes on every run.
    auto randomBytes = [](size_t count, juce::int64 seed)
    {
        juce::Random random(seed);
        juce::MemoryBlock bytes(count);
        random.fillBitsRandomly(bytes.getData(), count);
        return bytes;
    };
    // Bad chunks that carry XML set chip to 0.01, so any partial use of them would show in the
    // saved state.
    const std::string setsChip = "<PARAM id=\"chip\" value=\"0.01\"/>";

    std::string manyAttributes = "<Tovalin";
    for (int i = 0; i < 100000; ++i)
        manyAttributes += " a" + std::to_string(i) + "=\"1\"";
    manyAttributes += ">" + setsChip + "</Tovalin>";

    std::string deep = "<Tovalin>" + setsChip;
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    for (int i = 0; i < 200000; ++i)
        deep += "</a>";
    deep += "</Tovalin>";

    std::string deepUnclosed = "<Tovalin>" + setsChip;
    // Opening tags with no closing ones, testing depth together with an unfinished document.
    for (int i = 0; i < 300000; ++i)
        deepUnclosed += "<a x=\"1\">";

    auto randomAfterHeader = randomBytes(4096, 7);
    // The first eight bytes come from the valid chunk, so only the text after a valid-looking
    // header is random.
    std::memcpy(randomAfterHeader.getData(), valid.getData(), 8);

    // The cases cover the header, the size field, truncation, non-XML text, a foreign root, random
    // bytes, invalid UTF-8, huge attribute counts, deep nesting, and document type declarations
    // with entities.
    return {
        {"nothing", {}},
        {"four bytes", prefix(4)},
        {"the header alone", prefix(8)},
        {"wrong magic", patched(0, 0x21324357)},
        {"zero size field", patched(4, 0)},
        {"negative size field", patched(4, 0xffffffffu)},
        {"size field cutting the text", patched(4, 40)},
        {"cut in half", prefix(valid.getSize() / 2)},
        {"not XML", wrapText("this is not a state")},
        {"another root", wrapText("<Other program=\"3\">" + setsChip + "</Other>")},
        {"random bytes", randomBytes(4096, 1)},
        {"random text after a valid header", randomAfterHeader},
        {"invalid UTF-8", wrapText("<Tovalin>" + setsChip + "\xc3\x28</Tovalin>")},
        {"huge attribute count", wrapText(manyAttributes)},
        {"deep nesting", wrapText(deep)},
        {"deep nesting never closed", wrapText(deepUnclosed)},
        {"self-referencing entity", wrapText("<!DOCTYPE Tovalin [<!ENTITY a \"&a;\">]><Tovalin><PARAM "
                                             "id=\"chip\" value=\"&a;\"/></Tovalin>")},
        {"external document type",
         wrapText("<!DOCTYPE Tovalin SYSTEM \"/etc/passwd\"><Tovalin>" + setsChip + "</Tovalin>")},
    };
}

TEST(StateChunk, UnusableChunksChangeNothing)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    harness.edit("chip", 0.3f);
    processor.selectCompareSlot(Slot::B);
    harness.edit("echo", 0.6f);
    const auto valid = harness.saveState();

    // After each refused chunk, the saved state must equal the original and the undo history must
    // remain. A refusal neither applies values nor clears history.
    for (const auto& [name, chunk] : unusableChunks(valid))
    {
        restore(processor, chunk);
        EXPECT_EQ(harness.saveState(), valid) << name;
        EXPECT_TRUE(processor.getUndoHistory().canUndo()) << name << ": the history stays";
    }

    // A null pointer with a nonzero size must also be ignored.
    processor.setStateInformation(nullptr, 100);
    EXPECT_EQ(harness.saveState(), valid) << "a null pointer with a size";
}

TEST(StateChunk, AbsurdParameterValuesAreLimitedOrIgnored)
{
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };
    // Out-of-range numbers are limited to the range ends. nan, the infinities, overflow such as
    // 1e400 and words leave chip at its current value, whereas a preset load returns such values
    // to the default.
    constexpr float keeps = 0.3f; // the value chip has before the restore
    for (const auto& c : {Case{"chip", "1e30", 1.0f}, Case{"chip", "-7", 0.0f}, Case{"input", "1e9", 24.0f},
                          Case{"input", "-1e9", -24.0f}, Case{"octave", "7", 2.0f}, Case{"type", "-3", 0.0f},
                          Case{"chip", "nan", keeps}, Case{"chip", "inf", keeps}, Case{"chip", "-inf", keeps},
                          Case{"chip", "1e400", keeps}, Case{"chip", "half", keeps}})
    {
        ProcessorHarness source;
        const auto chunk = withParameterText(source.saveState(), c.id, c.text);

        ProcessorHarness harness;
        harness.edit("chip", keeps);
        restore(harness.processor(), chunk);
        EXPECT_FLOAT_EQ(harness.plain(c.id), c.expected) << c.id << " = " << c.text;
        // Whatever the input, every normalised value must end up between 0 and 1.
        for (const auto& value : normalisedValues(harness.processor()))
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << c.text;
    }
}

TEST(StateChunk, ProgramOutOfRangeRestoresAsZero)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // Programs 0 to 14 are accepted. 15 and above, negatives, words and a missing attribute all
    // give program 0, not the 5 selected before.
    for (const auto& c : {Case{"14", 14}, Case{"3", 3}, Case{"15", 0}, Case{"99", 0}, Case{"-1", 0},
                          Case{"words", 0}, Case{nullptr, 0}})
    {
        ProcessorHarness source;
        auto xml = chunkToXml(source.saveState());
        if (c.text == nullptr)
            xml->removeAttribute("program");
        else
            xml->setAttribute("program", c.text);

        ProcessorHarness harness;
        harness.processor().setCurrentProgram(5);
        restore(harness.processor(), xmlToChunk(*xml));
        EXPECT_EQ(harness.processor().getCurrentProgram(), c.expected) << (c.text ? c.text : "missing");
    }
}

TEST(StateChunk, CompareBlockIsReadBackStrictly)
{
    struct Case
    {
        const char* name;
        const char* compare; // the element put in place of the saved one, or nullptr for none
        Slot active;
        std::vector<float> other; // chip, crunch, echo of the other slot; empty for no slot
        const char* tag;
    };
    // Only an exact upper-case B selects slot B. Other-slot values are limited to 0..1, and a
    // missing value, a non-numeric value or an unknown id leaves the default.
    const std::vector<Case> cases{
        {"no compare block", nullptr, Slot::A, {}, ""},
        {"B without another slot", "<COMPARE active=\"B\"/>", Slot::B, {}, ""},
        {"lower-case b", "<COMPARE active=\"b\"/>", Slot::A, {}, ""},
        {"values limited to 0..1",
         "<COMPARE active=\"A\"><OTHER preset=\"user:Lead\"><P id=\"chip\" v=\"3\"/><P id=\"crunch\" "
         "v=\"-2\"/>"
         "<P id=\"echo\" v=\"0.75\"/></OTHER></COMPARE>",
         Slot::A,
         {1.0f, 0.0f, 0.75f},
         "user:Lead"},
        {"missing and unusable values take defaults",
         "<COMPARE active=\"B\"><OTHER preset=\"program:4\"><P id=\"chip\"/><P id=\"crunch\" v=\"nan\"/>"
         "<P id=\"nothing\" v=\"0.1\"/></OTHER></COMPARE>",
         Slot::B,
         {0.5f, 0.5f, 0.2f},
         "program:4"},
    };

    for (const auto& c : cases)
    {
        ProcessorHarness source;
        source.edit("mix", 0.4f);
        auto xml = chunkToXml(source.saveState());
        // The saved compare block is removed first, so each case's element is the only one
        // present.
        xml->removeChildElement(xml->getChildByName("COMPARE"), true);
        if (c.compare != nullptr)
            xml->addChildElement(juce::parseXML(c.compare).release());

        ProcessorHarness harness;
        auto& processor = harness.processor();
        restore(processor, xmlToChunk(*xml));

        EXPECT_EQ(processor.getActiveSlot(), c.active) << c.name;
        const auto other = processor.getOtherSlot();
        EXPECT_EQ(other.tag, c.tag) << c.name;
        if (c.other.empty())
        {
            EXPECT_TRUE(other.isEmpty()) << c.name;
            continue;
        }
        // The other slot always holds ten values, even when the block lists only some of them.
        ASSERT_EQ(other.values.size(), 10u) << c.name;
        for (size_t i = 0; i < c.other.size(); ++i)
            EXPECT_FLOAT_EQ(other.values[i], c.other[i]) << c.name << ", value " << i;
        // The source set mix to 0.4, yet the slot shows the default 1.0. Slot values come only
        // from the block, never from the live settings.
        EXPECT_FLOAT_EQ(other.values[5], 1.0f) << c.name << ": mix absent from the block takes its default";
    }
}

TEST(StateChunk, WithoutCompareBlockTheFirstVisitToBCopiesTheSettings)
{
    ProcessorHarness source;
    source.edit("chip", 0.9f);
    source.processor().selectCompareSlot(Slot::B);
    auto xml = chunkToXml(source.saveState());
    // Removing the compare block stands for a state saved without one.
    xml->removeChildElement(xml->getChildByName("COMPARE"), true);

    ProcessorHarness harness;
    auto& processor = harness.processor();
    restore(processor, xmlToChunk(*xml));
    EXPECT_EQ(processor.getActiveSlot(), Slot::A);
    EXPECT_TRUE(processor.getOtherSlot().isEmpty());

    const auto before = normalisedValues(processor);
    // With no stored other slot, the first switch to B carries the current settings over unchanged
    // and adds no undo step.
    processor.selectCompareSlot(Slot::B);
    EXPECT_EQ(normalisedValues(processor), before);
    EXPECT_FALSE(processor.getUndoHistory().canUndo());
}

TEST(StateChunk, ForeignChildrenTravelThroughTheLiveTree)
{
    ProcessorHarness source;
    auto xml = chunkToXml(source.saveState());
    // A child element the processor does not know.
    xml->createNewChildElement("EXTRA")->setAttribute("kept", "yes");

    ProcessorHarness harness;
    restore(harness.processor(), xmlToChunk(*xml));
    const auto saved = chunkToXml(harness.saveState());
    ASSERT_NE(saved->getChildByName("EXTRA"), nullptr);
    EXPECT_EQ(saved->getChildByName("EXTRA")->getStringAttribute("kept"), "yes");
    // The unknown child survives the round trip, and the compare block is still written last.
    EXPECT_TRUE(saved->getChildElement(saved->getNumChildElements() - 1)->hasTagName("COMPARE"));
}

TEST(StateChunk, RestoringLiveUpdatesTheReportedLatency)
{
    ProcessorHarness liveSource;
    liveSource.set("live", 1.0f);
    const auto liveChunk = liveSource.saveState();
    ProcessorHarness lookAheadSource;
    const auto lookAheadChunk = lookAheadSource.saveState();

    ProcessorHarness harness;
    harness.prepare(48000.0, 512);
    // With live off, the processor reports 2880 samples of latency at 48 kHz. Restoring a live
    // state reports 0, and restoring a non-live state brings 2880 back.
    ASSERT_EQ(harness.processor().getLatencySamples(), 2880);
    restore(harness.processor(), liveChunk);
    EXPECT_EQ(harness.processor().getLatencySamples(), 0);
    restore(harness.processor(), lookAheadChunk);
    EXPECT_EQ(harness.processor().getLatencySamples(), 2880);
}

// A host may save from its own thread while the user flips slots and turns knobs. Every chunk
// must still be a complete, readable state (ThreadSanitizer runs check the rest).
TEST(StateChunk, SavingOnAnotherThreadWhileTheMessageThreadEdits)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    // The number of edit rounds on this thread, and the least number of saves on the other.
    constexpr int rounds = 300;

    std::atomic<int> unreadable{0};
    std::atomic<bool> editing{true};
    std::thread saver(
        [&]
        {
            int saved = 0;
            // The saver keeps going while edits continue and until it has saved at least rounds
            // chunks.
            while (editing.load() || saved < rounds)
            {
                juce::MemoryBlock chunk;
                processor.getStateInformation(chunk);
                const auto xml = chunkToXml(chunk);
                const auto* compare = xml != nullptr ? xml->getChildByName("COMPARE") : nullptr;
                // A chunk counts as unreadable if it fails to parse, lacks a compare block, has
                // other than eleven children, or names a slot other than A or B.
                if (compare == nullptr || xml->getNumChildElements() != 11 ||
                    !juce::StringArray{"A", "B"}.contains(compare->getStringAttribute("active")))
                    ++unreadable;
                ++saved;
            }
        });

    for (int i = 0; i < rounds; ++i)
    {
        // Slots alternate every round, so saves race against slot switches as well as value edits.
        processor.selectCompareSlot(i % 2 == 0 ? Slot::B : Slot::A);
        harness.edit("chip", static_cast<float>(i) / rounds);
        harness.edit("type", static_cast<float>(i % 3));
        // Every 50th round selects program i % 15, which stays within programs 0 to 14.
        if (i % 50 == 0)
            processor.setCurrentProgram(i % 15);
    }
    editing.store(false);
    saver.join();

    // unreadable is atomic because the saver thread increments it; this thread reads it only after
    // join.
    EXPECT_EQ(unreadable.load(), 0);
}
} // namespace
