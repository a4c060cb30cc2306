/*
 * Tests for saving preset files, checking them and loading them into a processor.
 * TOVAPresetFile::save picks the extension, writes the XML and names the user preset. check
 * validates a file and returns a sentence for the user, and load applies the values as one undo
 * step. TempFolder supplies scratch files and ScopedHome a substitute home folder. Saved state
 * chunks are compared before and after to show that a refused file changes nothing.
 */
#include "state/PresetFile.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
using trillix::test::ProcessorHarness;
using trillix::test::ScopedHome;
using trillix::test::TempFolder;

// The product name the tests expect inside the sentences shown to the user.
const juce::String product = "Trillix 8-Bit Effect";

// Wraps a body in the XML declaration and a root element; a test can replace the root attribute
// string to name another product.
juce::String presetText(const juce::String& body, const juce::String& rootAttributes = "product=\"Tovalin\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tovalin " + rootAttributes + ">\n" + body +
           "</Tovalin>\n";
}

TEST(PresetFile, ExtensionIsFixedOnlyWhenItIsNotThePresetOne)
{
    const juce::File folder("/presets");
    struct Case
    {
        const char* given;
        const char* expected;
    };
    // The part after the last dot is replaced when it looks like an extension: not empty, no
    // spaces or dashes, at most 15 characters. So "abcdefghijklmno" is replaced, but the
    // 16-character "abcdefghijklmnop" is kept and the preset extension is appended. An existing
    // preset extension in any letter case is kept.
    for (const auto& c :
         {Case{"Lead.txt", "Lead.tovalinpreset"}, Case{"Lead", "Lead.tovalinpreset"},
          Case{"Lead.TOVALINPRESET", "Lead.TOVALINPRESET"}, Case{"Lead.v2", "Lead.tovalinpreset"},
          Case{"my.lead.xml", "my.lead.tovalinpreset"}, Case{"Lead.b c", "Lead.b c.tovalinpreset"},
          Case{"Lead.x-y", "Lead.x-y.tovalinpreset"}, Case{"Lead.", "Lead..tovalinpreset"},
          Case{"Lead.abcdefghijklmno", "Lead.tovalinpreset"},
          Case{"Lead.abcdefghijklmnop", "Lead.abcdefghijklmnop.tovalinpreset"}})
        EXPECT_EQ(TOVAPresetFile::withExtension(folder.getChildFile(c.given)),
                  folder.getChildFile(c.expected))
            << c.given;
    // An empty File comes back unchanged rather than gaining an extension.
    EXPECT_EQ(TOVAPresetFile::withExtension(juce::File()), juce::File());
}

TEST(PresetFile, SuggestedNames)
{
    struct Case
    {
        const char* presetName;
        const char* suggested;
    };
    // The suggestion keeps the text after the last " / " and trims spaces. It drops characters not
    // allowed in file names, so "a/b" becomes "ab", and falls back to "My preset" when nothing is
    // left.
    for (const auto& c : {Case{"Voice / Demo Scene", "Demo Scene"}, Case{"Init", "Init"},
                          Case{"A / B / C", "C"}, Case{"  Lead  ", "Lead"}, Case{"", "My preset"},
                          Case{":*?\"<>|", "My preset"}, Case{"Voice / ", "My preset"}, Case{"a/b", "ab"}})
        EXPECT_EQ(TOVAPresetFile::suggestedFileName(c.presetName), c.suggested) << c.presetName;
}

TEST(PresetFile, DefaultFolderLivesInTheDocumentsFolder)
{
    // ScopedHome points the home folder at a temporary place for the test's lifetime, so the
    // Documents path is predictable.
    const ScopedHome home;
    const auto expected = home.path().getChildFile("Documents/Fennick/Tovalin/Presets");

    EXPECT_EQ(TOVAPresetFile::defaultFolder(), expected);
    // defaultFolder only computes the path; ensureDefaultFolder is the call that creates the
    // folder.
    EXPECT_FALSE(expected.exists()) << "asking for the folder does not create it";
    EXPECT_EQ(TOVAPresetFile::ensureDefaultFolder(), expected);
    EXPECT_TRUE(expected.isDirectory());
}

TEST(PresetFile, SaveAndLoadIntoAFreshInstance)
{
    TempFolder folder;
    ProcessorHarness original;
    auto& source = original.processor();
    // Program 10 is selected before the edits so the file can be seen to carry the program number.
    source.setCurrentProgram(10);
    for (const auto& [id, value] : std::vector<std::pair<const char*, float>>{
             {"chip", 0.35f}, {"crunch", 0.9f}, {"octave", 2.0f}, {"mix", 0.6f}, {"input", -7.25f}})
        original.edit(id, value);
    // Bypass is switched on so the later load can show it is left out of presets.
    original.set("bypass", 1.0f);

    // The given name ends in .txt, so the save writes the same base name with the preset extension
    // and reports that file.
    const auto saved = TOVAPresetFile::save(source, folder.file("Sunset Lead.txt"));
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_EQ(saved.message, "");
    EXPECT_EQ(saved.file, folder.file("Sunset Lead.tovalinpreset"));
    // A successful save names the user preset after the file and sets the preset tag to "user:"
    // plus that name.
    EXPECT_EQ(source.getUserPresetName(), "Sunset Lead");
    EXPECT_EQ(source.presetTag(), "user:Sunset Lead");

    const auto text = saved.file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("program"), "10");
    EXPECT_EQ(xml->getStringAttribute("product"), "Tovalin");
    EXPECT_EQ(xml->getStringAttribute("productName"), product);
    EXPECT_EQ(xml->getStringAttribute("presetFormat"), "1");
    EXPECT_EQ(xml->getStringAttribute("presetName"), "Sunset Lead");

    ProcessorHarness fresh;
    auto& copy = fresh.processor();
    // Live is switched on in the fresh instance before loading, so the test can show the load
    // leaves it alone.
    fresh.set("live", 1.0f);
    const auto loaded = TOVAPresetFile::load(copy, saved.file);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    for (const auto* id : {"chip", "crunch", "echo", "octave", "type", "mix", "input", "output"})
        EXPECT_FLOAT_EQ(fresh.plain(id), original.plain(id)) << id;
    EXPECT_FLOAT_EQ(fresh.plain("bypass"), 0.0f) << "bypass is not part of a preset";
    EXPECT_FLOAT_EQ(fresh.plain("live"), 1.0f) << "live is not part of a preset";
    EXPECT_EQ(copy.getCurrentProgram(), 10);
    EXPECT_EQ(copy.getUserPresetName(), "Sunset Lead");
}

TEST(PresetFile, NeitherMidiMappingsNorCompareSlotsAreSaved)
{
    TempFolder folder;
    ProcessorHarness harness;
    harness.prepare(48000.0, 64);
    auto& processor = harness.processor();
    harness.learnController("mix", 1, 7);
    processor.selectCompareSlot(TOVAProcessor::Slot::B);

    const auto saved = TOVAPresetFile::save(processor, folder.file("Mapped"));
    ASSERT_TRUE(saved.ok) << saved.message;
    const auto xml = juce::parseXML(saved.file);
    EXPECT_EQ(xml->getChildByName("MIDI_MAPPINGS"), nullptr);
    EXPECT_EQ(xml->getChildByName("COMPARE"), nullptr);
    // Exactly ten children remain, with neither the mapping block nor the compare block among
    // them.
    EXPECT_EQ(xml->getNumChildElements(), 10);

    int cc = 0, channel = 0;
    // getMappingFor reports whether a mapping exists and fills cc and channel by reference.
    EXPECT_TRUE(processor.getMidiLearn().getMappingFor("mix", cc, channel))
        << "saving leaves the live mappings alone";
}

TEST(PresetFile, ARenamedFileLoadsUnderItsNewName)
{
    TempFolder folder;
    ProcessorHarness harness;
    harness.edit("echo", 0.45f);
    const auto saved = TOVAPresetFile::save(harness.processor(), folder.file("First.tovalinpreset"));
    ASSERT_TRUE(saved.ok);
    const auto renamed = folder.file("Second Name.tovalinpreset");
    ASSERT_TRUE(saved.file.moveFileTo(renamed));

    ProcessorHarness fresh;
    ASSERT_TRUE(TOVAPresetFile::load(fresh.processor(), renamed).ok);
    // The preset name comes from the current file name, not from the name stored inside the file.
    EXPECT_EQ(fresh.processor().getUserPresetName(), "Second Name");
    EXPECT_FLOAT_EQ(fresh.plain("echo"), 0.45f);
}

TEST(PresetFile, SavingReplacesAnExistingFile)
{
    TempFolder folder;
    // The existing file holds text that is not a preset; check accepts it after the save, so its
    // old contents were replaced.
    const auto existing = folder.write("Lead.tovalinpreset", "old contents");
    ProcessorHarness harness;
    ASSERT_TRUE(TOVAPresetFile::save(harness.processor(), existing).ok);
    EXPECT_TRUE(TOVAPresetFile::check(existing).ok);
}

TEST(PresetFile, SaveFailuresAreReportedAsSentences)
{
    TempFolder folder;
    ProcessorHarness harness;
    auto& processor = harness.processor();

    const auto none = TOVAPresetFile::save(processor, juce::File());
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, "No file was chosen.");

    // A regular file where a folder should be: no folder can be created below it.
    const auto blocker = folder.write("blocker", "a file");
    // blocker is a regular file, so the folder "sub" below it cannot be made, and the message
    // names that folder's full path.
    const auto noFolder = TOVAPresetFile::save(processor, blocker.getChildFile("sub/Lead"));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.message,
              "The folder " + blocker.getChildFile("sub").getFullPathName() + " could not be created.");

    // A read-only folder. Privileged users write through permissions, so the test then uses a
    // folder no one can write to.
    const auto readOnly = folder.file("locked");
    ASSERT_TRUE(readOnly.createDirectory());
    ASSERT_TRUE(readOnly.setReadOnly(true));
    // access returns 0 when this process can still write to the read-only folder, as a privileged
    // user can; the target then moves to /sys.
    const auto target =
        (::access(readOnly.getFullPathName().toRawUTF8(), W_OK) == 0 ? juce::File("/sys") : readOnly)
            .getChildFile("Lead.tovalinpreset");
    const auto unwritable = TOVAPresetFile::save(processor, target);
    EXPECT_FALSE(unwritable.ok);
    EXPECT_EQ(unwritable.message, "The preset could not be written to " + target.getFullPathName() +
                                      ". Check that the folder is not read-only.");
    // A failed save must not rename the user preset.
    EXPECT_EQ(processor.getUserPresetName(), "") << "a failed save names nothing";
}

// Files the load refuses, with the sentence the user sees. The checks run in a fixed order, so
// each file fails exactly one of them.
TEST(PresetFile, CheckRefusesWithTheRightSentence)
{
    TempFolder folder;
    // One valid parameter element, so each otherwise well-formed file fails only for the reason
    // its case names.
    const juce::String validBody = "  <PARAM id=\"chip\" value=\"0.3\"/>\n";

    // 100000 nested elements, all closed correctly, which must still be refused as damaged.
    std::string deep = "<Tovalin product=\"Tovalin\"><PARAM id=\"chip\" value=\"0.3\"/>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    deep += "</Tovalin>";

    // 20000 attributes on the root element, also refused as damaged.
    juce::String manyAttributes = "<Tovalin product=\"Tovalin\"";
    for (int i = 0; i < 20000; ++i)
        manyAttributes << " a" << i << "=\"1\"";
    manyAttributes << "><PARAM id=\"chip\" value=\"0.3\"/></Tovalin>";

    // Seed 3 makes the 4096 random bytes the same on every run.
    juce::MemoryBlock junk(4096);
    juce::Random(3).fillBitsRandomly(junk.getData(), junk.getSize());

    // A plain file whose path the Entity case names as an external entity; check must refuse that
    // document.
    const auto secret = folder.write("secret.txt", "0.9");

    const auto full = presetText(validBody);
    // 2 << 20 is 2097152 characters inside a comment, so the file is over two megabytes while its
    // XML stays valid and only its size is wrong.
    const auto twoMegabytes =
        presetText(validBody + "<!--" + juce::String::repeatedString("x", 2 << 20) + "-->");

    struct Case
    {
        juce::File file;
        juce::String sentenceAfterName;
    };
    // Each expected sentence follows the file name in double quotes; the product-mismatch cases
    // name the foreign product taken from the file.
    const std::vector<Case> cases{
        {folder.write("Lead.xml", full),
         " is not a " + product + " preset. " + product + " presets end in .tovalinpreset."},
        {folder.file("Missing.tovalinpreset"), " could not be found."},
        {folder.file("Folder.tovalinpreset"), " could not be found."},
        {folder.write("Empty.tovalinpreset", juce::String()), " is empty, so it was not loaded."},
        {folder.write("Huge.tovalinpreset", twoMegabytes),
         " is too large to be a preset, so it was not loaded."},
        {folder.write("Cut.tovalinpreset", full.substring(0, full.length() / 2)),
         " is damaged or incomplete, so it was not loaded."},
        {folder.write("Unclosed.tovalinpreset", full.upToLastOccurrenceOf("</Tovalin>", false, false)),
         " is damaged or incomplete, so it was not loaded."},
        {folder.write("Trailing.tovalinpreset", full + "<PARAM/>"),
         " is damaged or incomplete, so it was not loaded."},
        {folder.write("Deep.tovalinpreset", juce::String(deep)),
         " is damaged or incomplete, so it was not loaded."},
        {folder.write("Attributes.tovalinpreset", manyAttributes),
         " is damaged or incomplete, so it was not loaded."},
        {folder.write("Junk.tovalinpreset", junk), " is damaged or incomplete, so it was not loaded."},
        {folder.write("Entity.tovalinpreset",
                      "<!DOCTYPE Tovalin [<!ENTITY s SYSTEM \"" + secret.getFullPathName() +
                          "\">]><Tovalin><PARAM id=\"chip\" value=\"&s;\"/></Tovalin>"),
         " is damaged or incomplete, so it was not loaded."},
        {folder.write("Other.tovalinpreset",
                      "<Other productName=\"Grainy Delay\"><PARAM id=\"chip\" value=\"1\"/></Other>"),
         " is a preset for Grainy Delay, so it was not loaded."},
        {folder.write("OtherProduct.tovalinpreset", presetText(validBody, "product=\"Grainy\"")),
         " is a preset for Grainy, so it was not loaded."},
        {folder.write("OtherRoot.tovalinpreset", "<Other><PARAM id=\"chip\" value=\"1\"/></Other>"),
         " is not a " + product + " preset, so it was not loaded."},
        {folder.write("Words.tovalinpreset",
                      presetText("<PARAM id=\"chip\" value=\"half\"/><PARAM id=\"mix\" "
                                 "value=\"NaN\"/><PARAM value=\"0.5\"/>")),
         " has no " + product + " settings in it, so it was not loaded."},
        {folder.write("NoParams.tovalinpreset", "<Tovalin program=\"3\"/>"),
         " has no " + product + " settings in it, so it was not loaded."},
    };
    // The directory is made only after the list is built, because folder.file just names a path; a
    // directory where a file is expected reads as not found.
    ASSERT_TRUE(folder.file("Folder.tovalinpreset").createDirectory());

    for (const auto& c : cases)
    {
        std::unique_ptr<juce::XmlElement> document;
        // check can hand back the parsed document through the pointer; on every refusal the
        // pointer must stay null.
        const auto outcome = TOVAPresetFile::check(c.file, &document);
        EXPECT_FALSE(outcome.ok) << c.file.getFileName();
        EXPECT_EQ(outcome.message, "\"" + c.file.getFileName() + "\"" + c.sentenceAfterName);
        EXPECT_EQ(outcome.file, c.file);
        EXPECT_EQ(document, nullptr);

        // Each refused file is also loaded into a processor with an edit already made. load must
        // refuse with the same sentence and leave the state chunk unchanged, byte for byte.
        ProcessorHarness harness;
        harness.edit("chip", 0.7f);
        const auto before = harness.saveState();
        const auto loaded = TOVAPresetFile::load(harness.processor(), c.file);
        EXPECT_EQ(loaded.message, outcome.message);
        EXPECT_EQ(harness.saveState(), before) << c.file.getFileName() << ": a failed load changes nothing";
        EXPECT_EQ(harness.processor().getUserPresetName(), "");
    }
}

TEST(PresetFile, LoadedValuesAreLimitedAndMissingOnesReturnToDefaults)
{
    struct Case
    {
        const char* name;
        const char* body;
        std::map<std::string, float> expected;
    };
    // In a preset, a missing or unusable value returns the parameter to its default, even if the
    // processor held another value. Out-of-range numbers are limited, and octave 1.6 is expected
    // to come back as 2. Bypass and live are not read.
    const std::vector<Case> cases{
        {"one numeric value, words count as missing",
         "<PARAM id=\"crunch\" value=\" 0.8 \"/><PARAM id=\"echo\" value=\"loud\"/>",
         {{"crunch", 0.8f}, {"chip", 0.5f}, {"echo", 0.2f}, {"mix", 1.0f}, {"output", 0.0f}}},
        {"out of range",
         "<PARAM id=\"chip\" value=\"1e30\"/><PARAM id=\"input\" value=\"99\"/>"
         "<PARAM id=\"type\" value=\"-4\"/><PARAM id=\"octave\" value=\"1.6\"/>",
         {{"chip", 1.0f}, {"input", 24.0f}, {"type", 0.0f}, {"octave", 2.0f}}},
        {"not finite",
         "<PARAM id=\"crunch\" value=\"0.9\"/><PARAM id=\"chip\" value=\"nan\"/>"
         "<PARAM id=\"mix\" value=\"inf\"/><PARAM id=\"echo\" value=\"1e999\"/>",
         {{"crunch", 0.9f}, {"chip", 0.5f}, {"mix", 1.0f}, {"echo", 0.2f}}},
        {"switches are ignored",
         "<PARAM id=\"chip\" value=\"0.1\"/><PARAM id=\"bypass\" value=\"1\"/>"
         "<PARAM id=\"live\" value=\"0\"/>",
         {{"chip", 0.1f}, {"bypass", 0.0f}, {"live", 1.0f}}},
    };

    TempFolder folder;
    for (const auto& c : cases)
    {
        const auto file = folder.write("Case.tovalinpreset", presetText(c.body));
        ProcessorHarness harness;
        // Live on, mix 0.2 and output 3.0 all differ from the defaults, so the expected values
        // show whether each was reset, kept or loaded.
        harness.set("live", 1.0f);
        harness.edit("mix", 0.2f);
        harness.edit("output", 3.0f);
        const auto outcome = TOVAPresetFile::load(harness.processor(), file);
        ASSERT_TRUE(outcome.ok) << c.name << ": " << outcome.message;
        for (const auto& [id, value] : c.expected)
            EXPECT_NEAR(harness.plain(id.c_str()), value, 1.0e-6f) << c.name << ": " << id;
    }
}

TEST(PresetFile, ALoadIsOneUndoStep)
{
    TempFolder folder;
    ProcessorHarness source;
    source.edit("chip", 0.15f);
    source.edit("crunch", 0.95f);
    const auto saved = TOVAPresetFile::save(source.processor(), folder.file("Grit"));
    ASSERT_TRUE(saved.ok);

    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setCurrentProgram(13);
    // capture snapshots the undo history; after a single undo it must match again, so the whole
    // load was one step.
    const auto before = processor.getUndoHistory().capture();
    ASSERT_TRUE(TOVAPresetFile::load(processor, saved.file).ok);
    EXPECT_EQ(processor.presetTag(), "user:Grit");

    processor.getUndoHistory().undo();
    EXPECT_EQ(processor.getUndoHistory().capture(), before);
    // The undo also puts the preset tag back to the program that was selected before.
    EXPECT_EQ(processor.presetTag(), "program:13");
}

TEST(PresetFile, ResetReturnsToInitAsOneStep)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setCurrentProgram(2);
    // The user preset name and bypass are set so the reset can be seen to clear the former and
    // keep the latter.
    processor.setUserPresetName("Lead");
    harness.set("bypass", 1.0f);
    const auto before = processor.getUndoHistory().capture();

    processor.resetToDefaults();
    // Reset selects program 0 and returns parameters to their defaults, with type and octave both
    // at 1, while bypass stays on.
    EXPECT_EQ(processor.presetTag(), "program:0");
    for (const auto& [id, value] : std::vector<std::pair<const char*, float>>{
             {"chip", 0.5f}, {"type", 1.0f}, {"octave", 1.0f}, {"output", 0.0f}, {"bypass", 1.0f}})
        EXPECT_FLOAT_EQ(harness.plain(id), value) << id;

    // One undo brings back the full history snapshot, so the reset was a single step.
    processor.getUndoHistory().undo();
    EXPECT_EQ(processor.getUndoHistory().capture(), before);
}
} // namespace
