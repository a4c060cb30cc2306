#include "HostileFiles.h"
#include "RenderFixture.h"
#include "state/Presets.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <regex>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The renderer on hostile files, full disks, pipes, closed outputs and interrupted batches:
// every case ends in a correct render or in exit code 1 with one true sentence, and no file
// that was there before is ever lost.
namespace
{
using namespace trillix::test::render;
namespace hostile = trillix::test::hostile;
using trillix::test::readAudioFile;
using trillix::test::ToolProcess;
using trillix::test::ToolResult;

// Generous: sanitizer builds run these too. A render that is still going after this has hung.
constexpr std::chrono::seconds patience{300};

struct RefusedInput
{
    juce::String name;
    juce::MemoryBlock bytes;
    std::string sentence; // "@" is the folder; a sentence starting with "^" is a pattern
};

trillix::test::ToolSetup limitedTo(long long bytes)
{
    trillix::test::ToolSetup setup;
    setup.fileSizeLimit = bytes;
    return setup;
}

trillix::test::ToolSetup unprivileged()
{
    trillix::test::ToolSetup setup;
    setup.asUnprivilegedUser = true;
    return setup;
}

trillix::test::ToolSetup withClosedOutput()
{
    trillix::test::ToolSetup setup;
    setup.standardOutputClosed = true;
    return setup;
}

bool sentenceMatches(const std::string& said, const std::string& expected, const juce::File& folder)
{
    const auto wanted = "trillix-render: " + inFolder(expected, folder) + "\n";
    if (expected.rfind('^', 0) != 0)
        return said == wanted;
    return std::regex_match(said,
                            std::regex("trillix-render: " + inFolder(expected.substr(1), folder) + "\n"));
}

// One second of 16-bit mono at 48 kHz, written by JUCE's own writer in the given format.
juce::MemoryBlock realFile(const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile(name);
    trillix::test::writeAudioFile(file, tone(1, 48000), 48000.0, 16);
    const auto bytes = contentOf(file);
    file.deleteFile();
    return bytes;
}

std::vector<RefusedInput> refusedInputs(const juce::File& folder)
{
    using hostile::Chunk;
    const auto mono16 = hostile::fmt(1, 1, 48000, 16);
    const auto second = hostile::data(96000); // one second of 16-bit mono at 48 kHz
    const auto wholeWav = hostile::wav({{"fmt ", mono16}, {"data", second}});
    const auto aiff = realFile(folder, "real.aiff");
    const auto flac = realFile(folder, "real.flac");
    const auto comm = hostile::find(aiff, "COMM");
    const auto soundStart = hostile::find(aiff, "SSND") + 16; // after its offset and block size
    juce::MemoryBlock garbage;
    for (int i = 0; i < 16; ++i)
        garbage.append("\x93\x12\xff\x01", 4);

    return {
        {"lying.wav", hostile::wav({{"fmt ", mono16}, {"data", second, 0xfffffff0u}}),
         // 0xfffffff0 bytes are 2147483640 frames, 44739 s at 48 kHz
         "\"@/lying.wav\" is incomplete or its header is wrong: the header promises 12.4 hours of audio, but "
         "the file holds only 1.00 s."},
        {"cut.wav", hostile::cut(wholeWav, 44 + 48000),
         "\"@/cut.wav\" is incomplete or its header is wrong: the header promises 1.00 s of audio, but the "
         "file "
         "holds only 0.50 s."},
        {"twelve.wav", hostile::wav({{"fmt ", hostile::fmt(1, 1, 48000, 12, 2)}, {"data", second}}),
         "\"@/twelve.wav\" is a WAV file with 12-bit samples, which this tool cannot read; convert it to 16, "
         "24 "
         "or 32 bits first."},
        {"twenty.wav", hostile::wav({{"fmt ", hostile::fmt(1, 2, 48000, 20, 6)}, {"data", second}}),
         "\"@/twenty.wav\" is a WAV file with 20-bit samples, which this tool cannot read; convert it to 16, "
         "24 "
         "or 32 bits first."},
        {"double.wav", hostile::wav({{"fmt ", hostile::fmt(3, 1, 48000, 64)}, {"data", second}}),
         "\"@/double.wav\" is a WAV file in 64-bit floating point, which this tool cannot read; convert it "
         "to "
         "16, 24 or 32-bit PCM first."},
        {"alaw.wav", hostile::wav({{"fmt ", hostile::fmt(6, 1, 8000, 8)}, {"data", second}}),
         "\"@/alaw.wav\" is a WAV file in A-law, which this tool cannot read; convert it to 16, 24 or 32-bit "
         "PCM first."},
        {"adpcm.wav", hostile::wav({{"fmt ", hostile::fmt(2, 1, 8000, 4, 256)}, {"data", second}}),
         "\"@/adpcm.wav\" is a WAV file in Microsoft ADPCM, which this tool cannot read; convert it to 16, "
         "24 "
         "or 32-bit PCM first."},
        {"nopad.wav",
         hostile::wav(
             {{"fmt ", mono16}, Chunk{"LIST", hostile::data(3), std::nullopt, false}, {"data", second}}),
         // RIFF header 12 + fmt 24 + LIST 11 = 47; the next chunk belongs at 48
         "\"@/nopad.wav\" is damaged: the chunk before byte 48 has an odd length but no pad byte after it."},
        {"hugechunk.wav", hostile::wav({{"junk", {}, 0xffffffffu}, {"fmt ", mono16}, {"data", second}}),
         "\"@/hugechunk.wav\" is damaged: its \"junk\" chunk at byte 12 claims 4294967295 bytes, more than "
         "the "
         "file holds."},
        {"datafirst.wav", hostile::wav({{"data", second}, {"fmt ", mono16}}),
         "\"@/datafirst.wav\" is damaged: its audio data comes before the fmt chunk that describes it."},
        {"hugefmt.wav", hostile::wav({{"fmt ", mono16, 0x10000000u}, {"data", second}}),
         "\"@/hugefmt.wav\" is damaged: its \"fmt \" chunk at byte 12 claims 268435456 bytes, more than the "
         "file holds."},
        {"garbage.wav", hostile::followedBy(hostile::wav({{"fmt ", mono16}}), garbage),
         "\"@/garbage.wav\" is damaged: there is no valid chunk header at byte 36."},
        {"riffzero.wav", hostile::patched(wholeWav, 4, {0, 0, 0, 0}),
         "\"@/riffzero.wav\" is damaged: its RIFF header says the file ends at byte 8, before its fmt "
         "chunk."},
        {"zerobits.wav", hostile::wav({{"fmt ", hostile::fmt(1, 1, 48000, 0, 2)}, {"data", second}}),
         "\"@/zerobits.wav\" is damaged: its fmt chunk gives 0 bits per sample."},
        {"nodata.wav", hostile::wav({{"fmt ", mono16}}),
         "\"@/nodata.wav\" is damaged: it has no data chunk, so it holds no audio."},
        {"silent.wav", hostile::wav({{"fmt ", mono16}, {"data", {}}}), "\"@/silent.wav\" holds no audio."},
        {"empty.wav", {}, "\"@/empty.wav\" is empty."},
        {"text.wav", juce::MemoryBlock("not audio at all", 16),
         "\"@/text.wav\" is not a WAV, AIFF or FLAC file."},
        {"vorbis.wav", juce::MemoryBlock("OggS\0\x02\0\0\0\0\0\0\0\0", 14),
         "\"@/vorbis.wav\" is an Ogg file; only WAV, AIFF and FLAC files can be rendered."},
        {"ulaw.aiff", hostile::aifc("ulaw", 8, hostile::data(8000)),
         "\"@/ulaw.aiff\" is an AIFF-C file in mu-law, which this tool cannot read; convert it to 16, 24 or "
         "32-bit PCM first."},
        {"ima.aiff", hostile::aifc("ima4", 4, hostile::data(8000)),
         "\"@/ima.aiff\" is an AIFF-C file in IMA ADPCM, which this tool cannot read; convert it to 16, 24 "
         "or "
         "32-bit PCM first."},
        {"lying.aiff", hostile::patched(aiff, comm + 10, {0xff, 0xff, 0xff, 0xf0}),
         // 0xfffffff0 frames are 89478 s at 48 kHz
         "\"@/lying.aiff\" is incomplete or its header is wrong: the header promises 24.9 hours of audio, "
         "but "
         "the file holds only 1.00 s."},
        {"cut.aiff", hostile::cut(aiff, soundStart + 48000),
         "\"@/cut.aiff\" is incomplete or its header is wrong: the header promises 1.00 s of audio, but the "
         "file holds only 0.50 s."},
        {"twelve.aiff", hostile::patched(aiff, comm + 14, {0x00, 0x0c}),
         "\"@/twelve.aiff\" is an AIFF file with 12-bit samples, which this tool cannot read; convert it to "
         "16, "
         "24 or 32 bits first."},
        // STREAMINFO's 36-bit sample count, all ones: 68719476735 samples, 397.7 hours at 48 kHz
        {"lying.flac",
         hostile::patched(flac, 8 + 13, {static_cast<std::uint8_t>(flac[21] | 0x0f), 0xff, 0xff, 0xff, 0xff}),
         "\"@/lying.flac\" is incomplete or its header is wrong: the header promises 397.7 hours of audio, "
         "but "
         "the file holds only 1.00 s."},
        {"cut.flac", hostile::cut(flac, flac.getSize() * 6 / 10),
         "^\"@/cut\\.flac\" is incomplete or its header is wrong: the header promises 1\\.00 s of audio, but "
         "the file holds only 0\\.[0-9]{2} s\\."},
        {"bad.flac",
         hostile::patched(flac, flac.getSize() / 2,
                          {static_cast<std::uint8_t>(~flac[flac.getSize() / 2]),
                           static_cast<std::uint8_t>(~flac[flac.getSize() / 2 + 1])}),
         "^\"@/bad\\.flac\" is damaged: [a-z ]+ at 0\\.[0-9]{2} s\\."},
    };
}

// Damaged files, files whose headers promise more than they hold, encodings and bit depths
// the readers cannot decode: each is refused before anything is written, with one sentence
// that says what is wrong, quickly rather than after gigabytes of silence.
TEST_F(RenderTool, DamagedAndLyingInputsAreRefusedWithOneSentence)
{
    const auto cases = refusedInputs(folder);
    for (const auto& c : cases)
        ASSERT_TRUE(c.bytes.isEmpty()
                        ? folder.getChildFile(c.name).create().wasOk()
                        : folder.getChildFile(c.name).replaceWithData(c.bytes.getData(), c.bytes.getSize()));
    folder.getChildFile("out.wav").replaceWithText("an earlier output");
    const auto before = snapshot();

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ToolProcess tool({path(c.name), "-o", path("out.wav"), "-q"}, folder);
        const auto result = tool.waitAtMost(patience);
        ASSERT_TRUE(result.has_value()) << "still running";
        EXPECT_EQ(result->exitCode, 1);
        EXPECT_EQ(result->out, "");
        EXPECT_TRUE(sentenceMatches(result->err, c.sentence, folder)) << result->err;
        EXPECT_TRUE(snapshot() == before) << "the folder changed";
        EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().joinIntoString(", ");
    }
}

// The format is read from the content: a WAV without an extension or named ".wave", and FLAC
// and AIFF files named ".wav", render like any other.
TEST_F(RenderTool, FilesAreReadByTheirContentNotTheirName)
{
    // A hand-made AIFF-C file of 16-bit big-endian samples ("twos") renders like JUCE's own.
    const auto twos = hostile::aifc("twos", 16, hostile::data(1600));
    ASSERT_TRUE(folder.getChildFile("twos.aif").replaceWithData(twos.getData(), twos.getSize()));
    const auto handMade =
        run({path("twos.aif"), "-o", path("twos.wav"), "--set", "mix=0%", "--tail", "0", "-q"});
    ASSERT_EQ(handMade.exitCode, 0) << handMade.err;
    const auto decoded = readAudioFile(folder.getChildFile("twos.wav"));
    ASSERT_EQ(decoded.samples.getNumSamples(), 800);
    // The ramp's first sample: bytes 0x00 0x07 big-endian, 7 / 32768.
    EXPECT_EQ(decoded.samples.getSample(0, 0), 7.0f / 32768.0f);

    // A hand-made RF64 file, whose data chunk's size is in its ds64 chunk, renders too.
    const auto rf64 = hostile::wav({{"ds64", hostile::ds64(4 + 36 + 24 + 8 + 1600, 1600, 800)},
                                    {"fmt ", hostile::fmt(1, 1, 8000, 16)},
                                    {"data", hostile::data(1600), 0xffffffffu}},
                                   "RF64");
    ASSERT_TRUE(folder.getChildFile("long.wav").replaceWithData(rf64.getData(), rf64.getSize()));
    const auto big =
        run({path("long.wav"), "-o", path("long-out.wav"), "--set", "mix=0%", "--tail", "0", "-q"});
    ASSERT_EQ(big.exitCode, 0) << big.err;
    const auto fromRf64 = readAudioFile(folder.getChildFile("long-out.wav"));
    ASSERT_EQ(fromRf64.samples.getNumSamples(), 800);
    // Bytes 0x00 0x07 little-endian: 0x0700 / 32768.
    EXPECT_EQ(fromRf64.samples.getSample(0, 0), 1792.0f / 32768.0f);

    const auto signal = tone(2, 12000);
    const std::vector<std::pair<juce::String, juce::String>> cases{{"real.wav", "take1"},
                                                                   {"real.wav", "take.wave"},
                                                                   {"real.flac", "flac.wav"},
                                                                   {"real.aiff", "aiff.wav"}};
    for (const auto& [written, named] : cases)
    {
        SCOPED_TRACE(named);
        input(written, signal, 48000.0, 16);
        const auto expected = readAudioFile(folder.getChildFile(written));
        ASSERT_TRUE(folder.getChildFile(written).moveFileTo(folder.getChildFile(named)));

        const auto result = run({path(named), "-o", path("out.wav"), "--set", "mix=0%", "-q"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto out = readAudioFile(folder.getChildFile("out.wav"));
        ASSERT_EQ(out.samples.getNumSamples(), signal.getNumSamples());
        // 16-bit values are exact in the 24-bit output.
        const auto largest = largestDifference(out.samples, expected.samples);
        EXPECT_EQ(largest, 0.0f);
    }
}

// A pipe with no writer or a device named as the input or the preset file gets one sentence at
// once instead of waiting forever. (They live in a folder of their own: reading them to take a
// snapshot would block the test itself.)
TEST_F(RenderTool, PipesAndDevicesAreRefusedAtOnce)
{
    const trillix::test::TempFolder special;
    const auto fifo = special.file("voice.wav").getFullPathName().toStdString();
    const auto presetFifo = special.file("mine.tovalinpreset").getFullPathName().toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(presetFifo.c_str(), 0600), 0);
    const auto in = input("in.wav", tone(1, 4800));

    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{fifo}, "\"" + fifo + "\" is a pipe, not an audio file."},
        {{"/dev/zero"}, "\"/dev/zero\" is a device, not an audio file."},
        {{in, "--preset-file", presetFifo}, "\"" + presetFifo + "\" is a pipe, not a preset file."},
    };
    for (const auto& [arguments, sentence] : cases)
    {
        SCOPED_TRACE(joined(arguments));
        ToolProcess tool(arguments, folder);
        const auto result = tool.waitAtMost(patience);
        ASSERT_TRUE(result.has_value()) << "still waiting";
        EXPECT_EQ(result->exitCode, 1);
        EXPECT_EQ(result->err, "trillix-render: " + sentence + "\n");
    }
}

// A file that cannot be opened is said to be so, not called damaged.
TEST_F(RenderTool, AnUnreadableInputIsCalledUnreadable)
{
    const auto in = input("locked.wav", tone(1, 4800));
    ASSERT_EQ(chmod(in.c_str(), 0), 0);
    ASSERT_EQ(chmod(folder.getFullPathName().toRawUTF8(), 0755), 0);
    const auto result = run({in, "-o", "/tmp/never-written.wav"}, unprivileged());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "trillix-render: \"" + in + "\" could not be opened: permission denied.\n");
}

// A disk that fills up (a file-size limit here) anywhere in the output, down to its last bytes:
// exit 1 with one sentence, the file that had the name before is untouched, and no partial or
// temporary file is left.
TEST_F(RenderTool, AFullDiskNeverCostsTheFileThatWasThere)
{
    const auto in = input("in.wav", tone(2, 48000));
    const std::vector<std::string> render{in, "-o", path("out.wav"), "-q", "--tail", "0"};
    ASSERT_EQ(run(render).exitCode, 0);
    const auto fullSize = folder.getChildFile("out.wav").getSize();
    ASSERT_GT(fullSize, 200000);
    const auto earlier = juce::String("the user's earlier render");
    folder.getChildFile("out.wav").replaceWithText(earlier);
    const auto before = snapshot();

    // (The tool's captured error stream is held to the limit too, so the smallest is a kilobyte.)
    for (const long long limit : {1024LL, fullSize / 2, fullSize - 20000, fullSize - 1})
    {
        SCOPED_TRACE(limit);
        const auto result = run(render, limitedTo(limit));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "trillix-render: \"" + path("out.wav") +
                      "\" could not be written: file too large; the file already there was left as "
                      "it was.\n");
        EXPECT_TRUE(snapshot() == before) << "the folder changed";
        EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().joinIntoString(", ");
    }

    const auto result = run({in, "-o", path("new.wav"), "-q"}, limitedTo(fullSize / 2));
    EXPECT_EQ(result.err,
              "trillix-render: \"" + path("new.wav") +
                  "\" could not be written: file too large; nothing was saved under that name.\n");
    EXPECT_FALSE(folder.getChildFile("new.wav").exists());
}

// A small file system of its own, mounted for one test and unmounted after it.
class SmallDisk
{
public:
    explicit SmallDisk(const juce::File& where)
        : folder(where)
    {
        (void)folder.createDirectory();
        if (mount("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=256k") == 0)
            mounted = true;
        else
            problem = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted)
            umount2(folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    juce::File folder;
    bool mounted = false;
    std::string problem;
};

// The same on a real disk that fills up: a batch fails whole, with one sentence, keeps the file
// that was there and removes the folders it made.
TEST_F(RenderTool, AFullFileSystemLeavesItAsItWas)
{
    const SmallDisk disk(folder.getChildFile("small"));
    if (!disk.mounted)
        GTEST_SKIP() << "a small tmpfs could not be mounted here (" << disk.problem
                     << "); the file-size limit test covers the same path";
    const auto in = input("in.wav", tone(2, 48000)); // each output about 290 kB, more than the disk
    ASSERT_TRUE(disk.folder.getChildFile("keep.wav").replaceWithText("mine"));

    const auto single =
        run({in, "-o", disk.folder.getChildFile("keep.wav").getFullPathName().toStdString(), "-q"});
    EXPECT_EQ(single.err,
              "trillix-render: \"" + disk.folder.getChildFile("keep.wav").getFullPathName().toStdString() +
                  "\" could not be written: no space left on device; the file already there was left "
                  "as it was.\n");

    const auto batch = disk.folder.getChildFile("made/presets");
    const auto result = run({in, "--all-presets", "-o", batch.getFullPathName().toStdString(), "-q"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "trillix-render: \"" + batch.getChildFile("00 Init.wav").getFullPathName().toStdString() +
                  "\" could not be written: no space left on device; nothing was saved under that "
                  "name.\n");
    EXPECT_EQ(
        disk.folder.findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false)
            .size(),
        1);
    EXPECT_TRUE(disk.folder.findChildFiles(juce::File::findFiles, false, ".*").isEmpty());
    EXPECT_EQ(disk.folder.getChildFile("keep.wav").loadFileAsString(), "mine");
}

// --all-presets never replaces files already in its folder unless asked to.
TEST_F(RenderTool, AllPresetsReplacesExistingFilesOnlyWhenAsked)
{
    const auto in = input("in.wav", tone(1, 4800));
    const auto presets = folder.getChildFile("presets");
    ASSERT_TRUE(presets.createDirectory());
    ASSERT_TRUE(presets.getChildFile("00 Init.wav").replaceWithText("my own take"));
    const auto third = "03 " + TOVAPresets::names()[3].replace(" / ", " - ") + ".wav";
    ASSERT_TRUE(presets.getChildFile(third).replaceWithText("another"));
    const auto before = snapshot();

    const auto refused = run({in, "--all-presets", "-o", presets.getFullPathName().toStdString(), "-q"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "trillix-render: The folder \"" + presets.getFullPathName().toStdString() +
                               "\" already holds \"00 Init.wav\" and 1 more file that --all-presets would "
                               "replace; add --overwrite to allow that.\n");
    EXPECT_TRUE(snapshot() == before);

    const auto replaced = run({in, "--all-presets", "-o", presets.getFullPathName().toStdString(), "-q",
                               "--overwrite", "--tail", "0"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(presets.getNumberOfChildFiles(juce::File::findFiles), 15);
    EXPECT_EQ(readAudioFile(presets.getChildFile("00 Init.wav")).samples.getNumSamples(), 4800);
}

// A batch interrupted after some of its files are finished leaves nothing: not those files,
// not their temporary names, not the folders it created for them.
TEST_F(RenderTool, AnInterruptedBatchLeavesNothingBehind)
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signalNumber);
        const auto in = input("in.wav", tone(1, 48000));
        const auto before = snapshot();
        const auto made = folder.getChildFile("made");
        const auto target = made.getChildFile("for/presets");

        ToolProcess tool({in, "--all-presets", "-o", target.getFullPathName().toStdString(), "--block", "1"},
                         folder);
        const auto temporaries = [&] {
            return target.isDirectory() ? target.findChildFiles(juce::File::findFiles, false, ".*").size()
                                        : 0;
        };
        // Two hidden files: the first preset is finished and the second is being rendered.
        for (int poll = 0; poll < 30000 && temporaries() < 2; ++poll)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(temporaries(), 2) << "the batch never got past its first file";
        tool.sendSignal(signalNumber);

        const auto result = tool.waitAtMost(patience);
        ASSERT_TRUE(result.has_value()) << "the signal did not end it";
        EXPECT_EQ(result->exitCode, 1);
        EXPECT_EQ(result->out, "");
        EXPECT_EQ(result->err, "trillix-render: The render was interrupted, so no output was written.\n");
        EXPECT_FALSE(made.exists());
        EXPECT_TRUE(snapshot() == before) << "the folder changed";
    }
}

// When nobody reads the standard output any more, the files are still written, and the tool
// says it could not print their summary instead of dying of SIGPIPE without a word.
TEST_F(RenderTool, AClosedStandardOutputIsReported)
{
    const auto in = input("in.wav", tone(1, 4800));
    const auto result = run({in, "-o", path("out.wav"), "--tail", "0"}, withClosedOutput());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(
        result.err,
        "trillix-render: The output was written, but the summary could not be printed: the standard output "
        "is closed.\n");
    EXPECT_EQ(readAudioFile(folder.getChildFile("out.wav")).samples.getNumSamples(), 4800);
}

struct HeaderCase
{
    std::string bits;
    int channels;
    std::vector<std::uint8_t> header; // every byte before the samples
};

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The header of each output format, byte for byte as the WAV rules lay it out for ten frames at
// 48 kHz (RIFF 12 bytes, a 36-byte JUNK chunk kept for an RF64 header, the format chunk, the
// data chunk's 8): plain PCM for 16 bits, the extensible format for 24, IEEE float with the extended
// format chunk and a fact chunk for 32 (sox warns about a float file without them).
TEST_F(RenderTool, OutputsCarryTheFormatChunkTheirEncodingNeeds)
{
    const std::vector<std::uint8_t> junk =
        bytesOf("JUNK") + std::vector<std::uint8_t>{28, 0, 0, 0} + std::vector<std::uint8_t>(28, 0);
    const std::vector<HeaderCase> cases{
        {"16", 1,
         bytesOf("RIFF") + std::vector<std::uint8_t>{92, 0, 0, 0} + bytesOf("WAVE") + junk + bytesOf("fmt ") +
             std::vector<std::uint8_t>{16, 0, 0, 0,    1, 0, 1, 0, 0x80, 0xbb,
                                       0,  0, 0, 0x77, 1, 0, 2, 0, 16,   0} +
             bytesOf("data") + std::vector<std::uint8_t>{20, 0, 0, 0}},
        {"24", 2,
         bytesOf("RIFF") + std::vector<std::uint8_t>{156, 0, 0, 0} + bytesOf("WAVE") + junk +
             bytesOf("fmt ") +
             std::vector<std::uint8_t>{40, 0,    0,    0,    0xfe, 0xff, 2,    0,  0x80, 0xbb, 0,
                                       0,  0,    0x65, 0x04, 0,    6,    0,    24, 0,    22,   0,
                                       24, 0,    3,    0,    0,    0,    1,    0,  0,    0,    0,
                                       0,  0x10, 0,    0x80, 0,    0,    0xaa, 0,  0x38, 0x9b, 0x71} +
             bytesOf("data") + std::vector<std::uint8_t>{60, 0, 0, 0}},
        {"32", 1,
         bytesOf("RIFF") + std::vector<std::uint8_t>{126, 0, 0, 0} + bytesOf("WAVE") + junk +
             bytesOf("fmt ") + std::vector<std::uint8_t>{18, 0, 0,    0, 3, 0, 1, 0,  0x80, 0xbb, 0,
                                                         0,  0, 0xee, 2, 0, 4, 0, 32, 0,    0,    0} +
             bytesOf("fact") + std::vector<std::uint8_t>{4, 0, 0, 0, 10, 0, 0, 0} + bytesOf("data") +
             std::vector<std::uint8_t>{40, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bits);
        const auto in = input("in.wav", tone(c.channels, 10));
        ASSERT_EQ(run({in, "-o", path("out.wav"), "--bits", c.bits, "--tail", "0", "-q"}).exitCode, 0);
        const auto written = contentOf(folder.getChildFile("out.wav"));
        const auto* bytes = static_cast<const std::uint8_t*>(written.getData());
        ASSERT_GE(written.getSize(), c.header.size());
        EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + c.header.size()), c.header);
        EXPECT_EQ(written.getSize(),
                  c.header.size() + static_cast<size_t>(10 * c.channels * std::stoi(c.bits) / 8));
    }
}

// Output names up to the file system's 255 bytes work (the temporary name never adds to them);
// longer ones are refused before anything is rendered.
TEST_F(RenderTool, OutputNamesMayUseAllTheirBytes)
{
    const auto in = input("in.wav", tone(1, 4800));
    const auto longest = std::string(251, 'a') + ".wav";
    const auto result = run({in, "-o", path(longest), "--tail", "0", "-q"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(folder.getChildFile(longest).existsAsFile());

    const auto tooLong = std::string(252, 'a') + ".wav";
    EXPECT_EQ(run({in, "-o", path(tooLong)}).err,
              "trillix-render: The output name \"" + tooLong +
                  "\" is longer than the 255 bytes a file name can have.\n");
}
} // namespace
