/*
 * Runs the render tool end to end through the RenderTool fixture: each test writes inputs into the
 * fixture's folder with input, runs the tool with run or ToolProcess, then checks the exit code,
 * both output streams and the WAV read back with readAudioFile. Many cases set MIX to 0 %, which
 * makes the output equal the input, so latency, gains, automation timing and presets can be
 * measured against the input as it was written. The error cases compare a snapshot of the folder
 * before and after the run, and check hiddenFiles, so a refused request is shown to leave no
 * trace. loudestSample, isSummaryLine, windowLevels and highPassed are the measuring helpers these
 * checks use.
 */
#include "AudioFiles.h"
#include "PluginProcessor.h"
#include "RenderFixture.h"
#include "ToolProcess.h"
#include "state/PresetFile.h"
#include "state/Presets.h"
#include "support/Signals.h"
#include "support/TempFolder.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <regex>
#include <thread>

namespace
{
using trillix::test::readAudioFile;
using trillix::test::runTool;
using trillix::test::ToolResult;
using trillix::test::writeAudioFile;
using namespace trillix::test::render;

// The expected shift when --keep-latency keeps the look-ahead: 0.060 × 48000 = 2880 samples.
constexpr int latencyAt48k = 2880;  // 60 ms
// 0.060 × 44100 = 2646 samples, the same 60 ms at the lower rate.
constexpr int latencyAt441k = 2646; // 60 ms

// Index of the sample with the largest magnitude in one channel; on a tie std::max_element returns
// the first, and an empty buffer gives 0.
int loudestSample(const juce::AudioBuffer<float>& buffer, int channel)
{
    // Raw pointer so that the distance from max_element back to the start is the sample index.
    const auto* samples = buffer.getReadPointer(channel);
    return static_cast<int>(std::max_element(samples, samples + buffer.getNumSamples(),
                                             [](float a, float b) { return std::abs(a) < std::abs(b); }) -
                            samples);
}

// "<path>: 0.40 s, peak -6.0 dBFS, RMS -15.2 dBFS", one line.
bool isSummaryLine(const std::string& text, const std::string& outputPath, const std::string& seconds)
{
    // Only the part after the path goes through the regex; the path is matched as a literal
    // prefix, so dots or brackets in the folder name are never read as regex syntax. For
    // "…/out.wav: 0.40 s, peak -6.0 dBFS, RMS -15.2 dBFS\n" the suffix starts at ": 0.40".
    const std::regex line(": " + seconds + R"( s, peak -?[0-9]+\.[0-9] dBFS, RMS -?[0-9]+\.[0-9] dBFS\n)");
    // rfind with position 0 is a starts-with test: it can only match at the first character.
    return text.rfind(outputPath, 0) == 0 && std::regex_match(text.substr(outputPath.size()), line);
}

// ------------------------------------------------------------------------------------------------

struct RoundTrip
{
    // One round trip: the input's name, channel count, sample rate and bit depth as written.
    const char* fileName;
    int channels;
    double rate;
    int bits;
};

// With MIX at 0 % the processor passes its input through unchanged (after removing its look-
// ahead), so what comes out must be what went in: same rate, channels, length and samples.
TEST_F(RenderTool, KnownFilesComeBackUnchangedWithTheEffectMixedOut)
{
    // Covers WAV, AIFF and FLAC, mono and stereo, 16 and 24 bits, and rates from 22050 to 96000
    // Hz; the output is 24-bit in every case, so a 16-bit input must still match exactly.
    const std::vector<RoundTrip> cases{{"stereo.wav", 2, 48000.0, 24},
                                       {"mono.wav", 1, 44100.0, 16},
                                       {"stereo.aiff", 2, 96000.0, 24},
                                       {"mono.flac", 1, 48000.0, 16},
                                       {"stereo.flac", 2, 22050.0, 24}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        // Always 0.4 s, such as 19200 samples at 48 kHz or 8820 at 22050 Hz, which is why the
        // summary must say "0.40".
        const auto signal = tone(c.channels, static_cast<int>(c.rate * 0.4), c.rate);
        const auto in = input(c.fileName, signal, c.rate, c.bits);
        // The reference is the file read back, not the generated tone, because writing rounds the
        // samples to c.bits.
        const auto written = readAudioFile(juce::File(in));

        const auto result = run({in, "-o", path("out.wav"), "--set", "mix=0%"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // A successful render writes nothing to the error stream; its summary goes to the standard
        // output.
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(isSummaryLine(result.out, path("out.wav"), "0.40")) << result.out;

        const auto out = readAudioFile(folder.getChildFile("out.wav"));
        EXPECT_EQ(out.sampleRate, c.rate);
        EXPECT_EQ(out.bitsPerSample, 24);
        ASSERT_EQ(out.samples.getNumChannels(), c.channels);
        ASSERT_EQ(out.samples.getNumSamples(), signal.getNumSamples());
        // Exact equality: any leftover delay, resampling or gain change would show as a
        // difference.
        EXPECT_EQ(largestDifference(out.samples, written.samples), 0.0f);
    }
}
} // namespace

namespace
{
// One refused request: the arguments, and the sentence that must follow "trillix-render: " on the
// error stream.
struct ErrorCase
{
    std::vector<std::string> arguments; // "@" stands for the test folder
    std::string sentence;               // what the tool says, "@" again for the folder
};

// Every bad request ends with one sentence on the error stream, a failing exit code, nothing
// on the standard output, and the folder exactly as it was: no output, no temporary file, an
// existing output untouched.
TEST_F(RenderTool, EveryBadRequestFailsWithOneSentenceAndLeavesTheFolderAlone)
{
    // Each file below is made to draw one of the refusals: six channels, a rate of 4000 Hz below
    // the 8 kHz floor, text in a .wav, a file where a folder belongs, a truncated preset, and a
    // folder.
    input("in.wav", tone(2, 4800));
    input("six.wav", tone(6, 4800));
    input("slow.wav", tone(1, 480), 4000.0);
    // An existing output: every case that names it proves, through the snapshot, that a refusal
    // leaves it untouched.
    input("out.wav", tone(2, 480));
    folder.getChildFile("text.wav").replaceWithText("not audio at all");
    folder.getChildFile("notes.txt").replaceWithText("a file where a folder should be");
    // The XML stops in the middle of an attribute, so this preset file cannot be parsed.
    folder.getChildFile("cut.tovalinpreset")
        .replaceWithText("<?xml version=\"1.0\"?>\n<Tovalin program=\"0\">\n  <PARAM id=");
    folder.getChildFile("sub").createDirectory();
    // Creates link.wav pointing at in.wav, so that one case must see through the link to find that
    // output and input are the same file.
    ASSERT_TRUE(folder.getChildFile("in.wav").createSymbolicLink(folder.getChildFile("link.wav"), true));

    // Several sentences show how the tool prints what it was given: a newline in a name as \x0a, a
    // byte that is not UTF-8 as \xe9, "sub/../in.wav" as the resolved "@/in.wav", and only the bad
    // element "0" of the block list "17,0,64".
    const std::vector<ErrorCase> cases{
        {{"@/missing.wav"}, "\"@/missing.wav\" could not be found."},
        {{"@/two\nlines.wav"}, "\"@/two\\x0alines.wav\" could not be found."},
        {{"@/sub"}, "\"@/sub\" is a folder, not an audio file."},
        {{"@/text.wav"}, "\"@/text.wav\" is not a WAV, AIFF or FLAC file."},
        {{"@/six.wav"}, "\"@/six.wav\" has 6 channels; only mono and stereo files can be rendered."},
        {{"@/slow.wav"},
         "\"@/slow.wav\" has a sample rate of 4000 Hz; only rates from 8 kHz to 384 kHz can be "
         "rendered."},
        {{"@/in.wav", "-o", "@/out.wav", "--preset", "Nope"},
         "There is no factory preset called \"Nope\"; trillix-render --list-presets shows them all."},
        {{"@/in.wav", "-o", "@/out.wav", "--set", "colour=red"},
         "There is no parameter called \"colour\"; the parameters are chip, crunch, echo, octave, type, mix, "
         "input, output, bypass and live."},
        {{"@/in.wav", "--set", "chip"}, "\"chip\" sets no value; write it as ID=VALUE, such as chip=80%."},
        {{"@/in.wav", "-o", "@/out.wav", "--set", "chip=150%"},
         "\"150%\" is out of range for chip, which goes from 0 % to 100 %."},
        {{"@/in.wav", "--set", "input=-30dB"},
         "\"-30dB\" is out of range for input, which goes from -24.0 dB to "
         "+24.0 dB."},
        {{"@/in.wav", "--set", "output=loud"},
         "\"loud\" is not a value of output; give a number in dB, such as \"0.0 dB\"."},
        {{"@/in.wav", "--set", "chip=80 percent"},
         "\"80 percent\" is not a value of chip; give a number in %, such as \"50 %\"."},
        {{"@/in.wav", "--set", "type=\"Gameboy\""},
         "\"Gameboy\" is not a value of type; choose \"Handheld\", \"Home 8-bit\" or \"16-bit era\"."},
        {{"@/in.wav", "--live", "maybe"}, "\"maybe\" is not a value of live; choose \"Off\" or \"On\"."},
        {{"@/in.wav", "-o", "@/in.wav"},
         "The output \"@/in.wav\" is the input file; choose another output so the input is not overwritten."},
        {{"@/link.wav", "-o", "@/in.wav"},
         "The output \"@/in.wav\" is the input file; choose another output so the input is not overwritten."},
        {{"@/in.wav", "-o", "@/sub/../in.wav"},
         "The output \"@/in.wav\" is the input file; choose another output so the input is not overwritten."},
        {{"@/in.wav", "-o", "@/notes.txt/out.wav"}, "The folder \"@/notes.txt\" cannot be written to."},
        {{"@/in.wav", "--all-presets", "-o", "@/notes.txt"},
         "The folder \"@/notes.txt\" cannot be written to."},
        {{"@/in.wav", "-o", "@/sub"}, "The output \"@/sub\" is a folder; give the output a file name."},
        {{"@/in.wav", "-o", "@/out.mp3"},
         "The output \"@/out.mp3\" does not end in .wav; the output is always a WAV file."},
        {{"@/in.wav", "--frobnicate"},
         "\"--frobnicate\" is not an option; trillix-render --help lists them all."},
        {{"@/in.wav", "@/out.wav"},
         "Only one input file can be rendered at a time, but \"@/out.wav\" was given as "
         "well."},
        {{"@/in.wav", "--tempo", "0"},
         "The tempo must be a number of beats per minute above 1 and up to 999, not \"0\"."},
        {{"@/in.wav", "--tempo=fast"},
         "The tempo must be a number of beats per minute above 1 and up to 999, not \"fast\"."},
        {{"@/in.wav", "--block", "2.5"},
         "The block size must be a whole number of samples from 1 to 65536, not \"2.5\"."},
        {{"@/in.wav", "--block", "17,0,64"},
         "The block size must be a whole number of samples from 1 to 65536, not \"0\"."},
        {{"@/in.wav", "--tail", "-1"}, "The tail must be a number of seconds from 0 to 60, not \"-1\"."},
        {{"@/in.wav", "--bits", "8"}, "The output bit depth must be 16, 24 or 32, not \"8\"."},
        {{"@/in.wav", "--tempo"}, "--tempo needs a value, as in --tempo 120."},
        {{"@/in.wav", "--preset", "15"}, "There is no factory preset number 15; they are numbered 0 to 14."},
        {{"@/in.wav", "--preset-file", "@/none.tovalinpreset"},
         "\"@/none.tovalinpreset\" could not be found."},
        {{"@/in.wav", "--preset-file", "@/notes.txt"},
         "\"@/notes.txt\" is not a preset file; Trillix 8-Bit Effect preset files end in .tovalinpreset."},
        {{"@/in.wav", "--preset-file", "@/sub"}, "\"@/sub\" is a folder, not a preset file."},
        {{"@/in.wav", "-p", ""}, "-p needs a value, as in -p \"Voice / Demo Scene\"."},
        {{"@/in.wav", "--output="}, "--output needs a value, as in --output out.wav."},
        {{""}, "An empty argument was given where the input file's name belongs."},
        {{"@/in.wav", "-o", "@/out\xe9.wav"},
         "The argument \"@/out\\xe9.wav\" is not valid UTF-8; file names and values must be UTF-8."},
        {{"@/in.wav", "-p", "0015"}, "There is no factory preset number 0015; they are numbered 0 to 14."},
        {{"@/in.wav", "-p", "99999999999999"},
         "There is no factory preset number 99999999999999; they are numbered 0 to 14."},
        {{"@/in.wav", "--preset-file", "@/cut.tovalinpreset"},
         "\"cut.tovalinpreset\" is damaged or incomplete, so it was not loaded."},
        {{"@/in.wav", "--preset", "Init", "--preset-file", "@/cut.tovalinpreset"},
         "Choose either --preset or --preset-file, not both."},
        {{"@/in.wav", "--all-presets", "--preset", "Init"},
         "--all-presets renders every factory preset, so it cannot be combined with --preset or "
         "--preset-file."},
    };

    // Taken once: no case may change the folder, so each one is compared with the same state.
    const auto before = snapshot();
    for (const auto& c : cases)
    {
        std::vector<std::string> arguments;
        for (const auto& argument : c.arguments)
            arguments.push_back(inFolder(argument, folder));
        SCOPED_TRACE(joined(arguments));

        const auto result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "trillix-render: " + inFolder(c.sentence, folder) + "\n");
        // Compared after every case, so the first case that leaves something behind is the one
        // that fails.
        EXPECT_TRUE(snapshot() == before) << "the folder changed";
        // The temporary files a render writes are hidden, so they are checked for on their own.
        EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().joinIntoString(", ");
    }
}

// One latency case: extra arguments, channels, rate and the shift expected in the output.
struct LatencyCase
{
    std::vector<std::string> arguments;
    int channels;
    double rate;
    int expectedShift; // samples between where the impulse went in and where it comes out
};

// The processor looks 60 ms ahead and reports that latency; the renderer removes it unless
// asked to keep it, so with MIX at 0 % an impulse comes out exactly where it went in.
TEST_F(RenderTool, AnImpulseComesOutWhereItWentIn)
{
    // Without --keep-latency the shift is 0 at every block size, from 1 to 4096, and at both
    // rates. With it, the shift is the reported latency. With --live on, the shift is 0 even when
    // --keep-latency is given.
    const std::vector<LatencyCase> cases{
        {{}, 2, 48000.0, 0},
        {{"--block", "1"}, 2, 48000.0, 0},
        {{"--block", "100"}, 1, 48000.0, 0},
        {{"--block", "4096"}, 2, 48000.0, 0},
        {{}, 1, 44100.0, 0},
        {{"--live", "on"}, 2, 48000.0, 0},
        {{"--keep-latency"}, 2, 48000.0, latencyAt48k},
        {{"--keep-latency"}, 1, 44100.0, latencyAt441k},
        {{"--keep-latency", "--live", "on"}, 2, 48000.0, 0},
    };
    // Not a multiple of 100 or 4096, so with those block sizes the impulse lands inside a block
    // rather than on its first sample.
    constexpr int position = 10007;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.channels) + " channels at " + juce::String(c.rate) + " Hz, " +
                     joined(c.arguments));
        // Half a second: 24000 samples at 48 kHz, 22050 at 44.1 kHz, both after position.
        const auto length = static_cast<int>(c.rate * 0.5);
        const auto in = input(
            "impulse.wav",
            trillix::test::toBuffer(trillix::test::impulse(length, position, 0.5f), c.channels), c.rate);

        std::vector<std::string> arguments{in, "-o", path("out.wav"), "--set", "mix=0%"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;

        const auto out = readAudioFile(folder.getChildFile("out.wav"));
        // A kept latency also lengthens the file: at 48 kHz, 24000 + 2880 = 26880 samples, with
        // the impulse at 10007 + 2880 = 12887.
        ASSERT_EQ(out.samples.getNumSamples(), length + c.expectedShift);
        for (int channel = 0; channel < c.channels; ++channel)
        {
            EXPECT_EQ(loudestSample(out.samples, channel), position + c.expectedShift);
            // The impulse must keep its height as well as its place.
            EXPECT_FLOAT_EQ(out.samples.getSample(channel, position + c.expectedShift), 0.5f);
        }
    }
}

// The same request gives the same file, byte for byte.
TEST_F(RenderTool, IdenticalRunsGiveIdenticalFiles)
{
    // One second of stereo, 48000 frames.
    const auto in = input("in.wav", tone(2, 48000));
    // Once with the defaults and once with the effect fully on and a tempo, so the check covers
    // more than the dry path.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, {"--set", "chip=100%", "--tempo", "90"}})
    {
        auto first = std::vector<std::string>{in, "-o", path("first.wav")};
        auto second = std::vector<std::string>{in, "-o", path("second.wav")};
        first.insert(first.end(), extra.begin(), extra.end());
        second.insert(second.end(), extra.begin(), extra.end());
        ASSERT_EQ(run(first).exitCode, 0);
        ASSERT_EQ(run(second).exitCode, 0);

        juce::MemoryBlock a, b;
        folder.getChildFile("first.wav").loadFileAsData(a);
        folder.getChildFile("second.wav").loadFileAsData(b);
        // 48000 frames × 2 channels × 3 bytes = 288000 bytes of 24-bit data, so two empty or
        // cut-short files cannot pass as equal.
        EXPECT_GT(a.getSize(), 48000u * 2u * 3u);
        // Whole files, header included.
        EXPECT_TRUE(a == b);
    }
}

// A list of --set values and the gain the output must then have over the input.
struct GainCase
{
    std::vector<std::string> settings;
    float gain; // of the output against the input
};

// Values in the parameters' own text forms reach the processor: the dry path's gain shows
// which value each parameter took.
TEST_F(RenderTool, ParametersTakeTheirOwnTextForms)
{
    // Each gain is 10^(dB/20): -6 dB gives 0.50118723, +6 dB gives 1.9952623, -12 dB gives
    // 0.25118864 and -24 dB gives 0.063095734. The cases accept an upper-case ID, a missing unit,
    // and quoted values. Bypass on with -12 dB in and +12 dB out gives 1.0, so bypass skips both
    // gains. With a repeated ID, the last value wins.
    const std::vector<GainCase> cases{
        {{"mix=0%"}, 1.0f},
        {{"mix=0 %", "input=-6dB"}, 0.50118723f},
        {{"MIX=0", "input=-6"}, 0.50118723f},
        {{"mix=0%", "output=+6 dB"}, 1.9952623f},
        {{"mix='0 %'", "input=\"-12.0 dB\""}, 0.25118864f},
        {{"bypass=On", "input=-12dB", "output=+12dB"}, 1.0f},
        {{"mix=0%", "bypass=on", "bypass=off", "output=-24.0 dB"}, 0.063095734f},
    };
    const auto signal = tone(2, 24000);
    const auto in = input("in.wav", signal, 48000.0, 24);
    const auto written = readAudioFile(juce::File(in));

    for (const auto& c : cases)
    {
        // Float output keeps the scaled samples off a 24-bit integer grid.
        std::vector<std::string> arguments{in, "-o", path("out.wav"), "--bits", "32"};
        for (const auto& setting : c.settings)
        {
            arguments.push_back("--set");
            arguments.push_back(setting);
        }
        SCOPED_TRACE(joined(arguments));
        const auto result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto out = readAudioFile(folder.getChildFile("out.wav"));
        ASSERT_EQ(out.samples.getNumSamples(), signal.getNumSamples());
        // Compared with the input scaled by c.gain; a parameter that took the wrong value changes
        // the gain by far more than 1e-6.
        EXPECT_LT(largestDifference(out.samples, written.samples, c.gain), 1e-6f);
    }
}

// A block-size argument for --block and the --automate moves to apply.
struct AutomationCase
{
    std::string blocks;
    std::vector<std::string> moves;
};

// A move lands on its own sample whatever the host's block size: with MIX at 0 % and LIVE on
// the output is the input times the input gain, so the input gain's 20 ms ramp must start at
// exactly 0.25 s (sample 12000) and reach -6 dB (a gain of 0.50118723) 960 samples later.
TEST_F(RenderTool, AutomationMovesAParameterAtItsExactSample)
{
    // The block sizes are the default 512, single samples, one block longer than the ramp, and a
    // list of uneven sizes, so the move falls at many different offsets within a block.
    const std::vector<AutomationCase> cases{
        {"512", {"input=-6dB@0.25"}},
        {"1", {"input=-6dB@0.25"}},
        {"4096", {"input=-6dB@0.25"}},
        // Moves at the same time are set in the order given: the last one stays.
        {"17,300,64", {"input=-12dB@0.25", "input=-6dB@0.25"}},
    };
    // 0.25 s × 48000 = 12000 samples, and 20 ms × 48000 = 960.
    constexpr int move = 12000, rampLength = 960;
    const auto in = input("in.wav", tone(2, 24000), 48000.0, 24);
    const auto written = readAudioFile(juce::File(in)).samples;

    for (const auto& c : cases)
    {
        // LIVE on and MIX at 0 % make the output the input times the input gain, as the test's
        // header says.
        std::vector<std::string> arguments{in,       "-o", path("out.wav"), "--bits", "32", "--set", "mix=0%",
                                           "--live", "on", "--block",       c.blocks};
        for (const auto& m : c.moves)
        {
            arguments.push_back("--automate");
            arguments.push_back(m);
        }
        SCOPED_TRACE(joined(arguments));
        const auto result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto out = readAudioFile(folder.getChildFile("out.wav")).samples;
        ASSERT_EQ(out.getNumSamples(), written.getNumSamples());

        // Largest error in three spans: before the move the output must equal the input, somewhere
        // in the ramp it must differ by more than 1e-3, and after the ramp it must equal the input
        // at -6 dB.
        float before = 0.0f, during = 0.0f, after = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const auto x = written.getSample(channel, i), y = out.getSample(channel, i);
                // In the last case, if -12 dB had won over the later move at the same time,
                // "after" would be about half the signal's level and fail.
                if (i < move)
                    before = std::max(before, std::abs(y - x));
                else if (i < move + rampLength)
                    during = std::max(during, std::abs(y - x));
                else
                    after = std::max(after, std::abs(y - 0.50118723f * x));
            }
        EXPECT_LT(before, 1e-6f) << "the move was heard before its time";
        EXPECT_GT(during, 1e-3f) << "the ramp did not start at the move";
        EXPECT_LT(after, 1e-6f) << "the ramp did not end 20 ms after the move";
    }
}

// A move needs a time, from 0 s on, and a value the parameter takes.
TEST_F(RenderTool, AutomationRefusesMovesWithoutATimeOrValue)
{
    // Each case is a move with no time, a negative or non-numeric time, a value out of range, or
    // an unknown parameter; each needs its own sentence.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"chip=80%",
         "\"chip=80%\" moves a parameter at no time; write it as ID=VALUE@SECONDS, such as chip=80%@2.5."},
        {"chip=80%@-1",
         "\"chip=80%@-1\" moves a parameter at no time; write it as ID=VALUE@SECONDS with a number "
         "of seconds from 0 on, such as chip=80%@2.5."},
        {"chip=80%@soon",
         "\"chip=80%@soon\" moves a parameter at no time; write it as ID=VALUE@SECONDS with a "
         "number of seconds from 0 on, such as chip=80%@2.5."},
        {"chip=180%@1", "\"180%\" is out of range for chip, which goes from 0 % to 100 %."},
        {"pitch=1@1",
         "There is no parameter called \"pitch\"; the parameters are chip, crunch, echo, octave, "
         "type, mix, input, output, bypass and live."},
    };
    const auto in = input("in.wav", tone(1, 4800));
    for (const auto& [move, sentence] : cases)
    {
        const auto result = run({in, "-o", path("out.wav"), "--automate", move});
        EXPECT_EQ(result.exitCode, 1) << move;
        EXPECT_EQ(result.err, "trillix-render: " + sentence + "\n");
        // The move is refused before rendering starts, so the -o file never appears.
        EXPECT_FALSE(folder.getChildFile("out.wav").exists());
    }
}
} // namespace

namespace
{
// Ctrl-C or a termination request during a render ends it with one sentence, and neither the
// output nor its temporary file is left behind.
TEST_F(RenderTool, AnInterruptedRenderLeavesNothingBehind)
{
    // Each of the three signals must end the render the same way.
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signalNumber);
        // Long enough, in single-sample blocks, to be still running when the signal arrives.
        const auto in = input("long.wav", tone(1, 48000 * 60), 48000.0, 16);
        const auto before = snapshot();

        trillix::test::ToolProcess tool({in, "-o", path("out.wav"), "--block", "1"}, folder);
        // Polls for up to 3000 × 10 ms = 30 s until a hidden temporary file appears. Signalling
        // before then would test a run that had not yet started writing.
        for (int poll = 0; poll < 3000 && hiddenFiles().isEmpty(); ++poll)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(hiddenFiles().isEmpty()) << "the render never started writing";
        tool.sendSignal(signalNumber);

        // Waits with no time limit here; if the signal did not end the process, the test hangs
        // rather than failing.
        const auto result = tool.wait();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "trillix-render: The render was interrupted, so no output was written.\n");
        EXPECT_TRUE(snapshot() == before) << "the folder changed";
        // The temporary file that was seen while rendering must be gone.
        EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().joinIntoString(", ");
    }
}

// RMS of each 10 ms window of the first channel.
std::vector<double> windowLevels(const juce::AudioBuffer<float>& buffer, double rate)
{
    // 10 ms is 480 samples at 48 kHz; a partial window at the end is dropped, and only channel 0
    // is measured.
    const auto window = static_cast<int>(rate / 100.0);
    std::vector<double> levels;
    for (int start = 0; start + window <= buffer.getNumSamples(); start += window)
        levels.push_back(trillix::test::rms(buffer.getReadPointer(0, start), window));
    return levels;
}

// Copies the buffer and filters channel 0 only, through four second-order high-pass stages in
// series (eighth order in all); each stage's state starts at zero. Other channels are copied
// unchanged.
juce::AudioBuffer<float> highPassed(const juce::AudioBuffer<float>& buffer, double rate, float cutoff)
{
    juce::AudioBuffer<float> copy(buffer);
    for (int stage = 0; stage < 4; ++stage)
    {
        juce::dsp::IIR::Filter<float> filter(juce::dsp::IIR::Coefficients<float>::makeHighPass(rate, cutoff));
        for (int i = 0; i < copy.getNumSamples(); ++i)
            copy.setSample(0, i, filter.processSample(copy.getSample(0, i)));
    }
    return copy;
}

// With no input the tool renders its built-in demo phrase: a sung line with pauses and with
// consonant noise above the vowels' harmonics.
TEST_F(RenderTool, WithoutAnInputItRendersTheDemoPhrase)
{
    // No arguments at all; the demo file is looked for in the fixture folder, where relative names
    // such as "dry.wav" below are also written.
    const auto result = run({});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto rendered = readAudioFile(folder.getChildFile("trillix-demo.wav"));
    EXPECT_EQ(rendered.sampleRate, 48000.0);
    EXPECT_EQ(rendered.samples.getNumChannels(), 2);
    // At least nine seconds of phrase.
    EXPECT_GE(rendered.samples.getNumSamples(), 48000 * 9);
    // The duration in the summary is checked against the file's real length, to two decimals.
    EXPECT_TRUE(isSummaryLine(result.out, path("trillix-demo.wav"),
                              juce::String(rendered.samples.getNumSamples() / 48000.0, 2).toStdString()))
        << result.out;

    // The phrase itself, passed through untouched.
    ASSERT_EQ(run({"-o", "dry.wav", "--set", "bypass=On", "--tail", "0", "--bits", "32"}).exitCode, 0);
    const auto dry = readAudioFile(folder.getChildFile("dry.wav"));
    // Peak over all channels of the bypassed phrase: -3 dBFS within 0.01 dB.
    EXPECT_NEAR(juce::Decibels::gainToDecibels(dry.samples.getMagnitude(0, dry.samples.getNumSamples())),
                -3.0f, 0.01f);

    const auto levels = windowLevels(dry.samples, dry.sampleRate);
    // Generic counter, reused below for both the plain levels and the high-passed ones.
    const auto count = [](const std::vector<double>& values, auto test)
    { return std::count_if(values.begin(), values.end(), test); };
    const auto windows = static_cast<long>(levels.size());
    // Pauses must be digital silence, exactly 0 RMS, in more than a tenth of the windows; singing
    // must be above 0.05 RMS in more than half of them.
    EXPECT_GT(count(levels, [](double level) { return level == 0.0; }), windows / 10) << "pauses";
    EXPECT_GT(count(levels, [](double level) { return level > 0.05; }), windows / 2) << "singing";

    // Above 8 kHz only consonant noise should remain: it must show in more than 10 windows, but in
    // fewer than a fifth, so the vowels' harmonics cannot be filling that band.
    const auto hiss = windowLevels(highPassed(dry.samples, dry.sampleRate, 8000.0f), dry.sampleRate);
    const auto noisy = count(hiss, [](double level) { return level > 0.005; });
    EXPECT_GT(noisy, 10) << "consonants";
    EXPECT_LT(noisy, windows / 5) << "vowels stay below the consonants' band";
}
} // namespace

namespace
{

// Each line is the number, right-aligned in three columns, then two spaces, then the name, in the
// order of TOVAPresets::names().
TEST_F(RenderTool, ListsTheFactoryPresetsByNumber)
{
    const auto result = run({"--list-presets"});
    ASSERT_EQ(result.exitCode, 0);
    std::string expected;
    for (int i = 0; i < TOVAPresets::count(); ++i)
        expected += juce::String(i).paddedLeft(' ', 3).toStdString() + "  " +
                    TOVAPresets::names()[i].toStdString() + "\n";
    EXPECT_EQ(result.out, expected);
}

// Two argument lists that must produce byte-identical files.
struct SameRender
{
    std::vector<std::string> first;
    std::vector<std::string> second;
};

// A preset named in any accepted way, a preset file and the same values typed with --set all
// give the same file; changes typed after a preset win over it.
TEST_F(RenderTool, PresetsAndPresetFilesSetTheParameters)
{
    {
        // A user preset saved by the plug-in's own code: handheld, one octave down, all chip voice.
        TOVAProcessor plugin;
        // setValueNotifyingHost takes a normalised value, so each plain value goes through
        // convertTo0to1 first. The processor lives only in this block, and is gone before any
        // render runs.
        auto& tree = plugin.getParameters();
        for (const auto& [id, plain] :
             {std::pair{"type", 0.0f}, {"octave", 0.0f}, {"chip", 1.0f}, {"echo", 0.0f}})
            tree.getParameter(id)->setValueNotifyingHost(tree.getParameter(id)->convertTo0to1(plain));
        ASSERT_TRUE(TOVAPresetFile::save(plugin, folder.getChildFile("mine.tovalinpreset")).ok);
    }
    const auto signal = tone(2, 24000);
    const auto in = input("in.wav", signal);
    const auto written = readAudioFile(juce::File(in));

    // A preset name matches whatever its case, "0002" means 2, and preset 2 must equal the typed
    // values shown here. The preset file equals octave "-1 oct" and chip "100 %", the plain values
    // 0 and 1.0 saved above. In the last case, Glitch Mayhem followed by crunch=50% must render
    // the same as giving no preset or settings at all.
    const std::vector<SameRender> cases{
        {{"-p", "Voice / Pocket Hero"}, {"--preset", "2"}},
        {{"-p", "Voice / Pocket Hero"}, {"--preset=pocket HERO"}},
        {{"-p", "0002"}, {"--preset", "2"}},
        {{"-p", "Voice / Pocket Hero"},
         {"--set", "type=Handheld", "--set", "octave=+1 oct", "--set", "chip=80%", "--set", "output=-0.5dB"}},
        {{"--preset-file", "@/mine.tovalinpreset"},
         {"--set", "type=handheld", "--set", "octave=-1 oct", "--set", "chip=100 %", "--set", "echo=0%"}},
        {{"-p", "Crush / Glitch Mayhem", "--set", "crunch=50%"}, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> first{in, "-o", path("first.wav")}, second{in, "-o", path("second.wav")};
        for (const auto& argument : c.first)
            first.push_back(inFolder(argument, folder));
        for (const auto& argument : c.second)
            second.push_back(inFolder(argument, folder));
        SCOPED_TRACE(joined(first) + "  against  " + joined(second));

        ASSERT_EQ(run(first).exitCode, 0);
        ASSERT_EQ(run(second).exitCode, 0);
        // Compared byte for byte, header included.
        EXPECT_TRUE(contentOf(folder.getChildFile("first.wav")) ==
                    contentOf(folder.getChildFile("second.wav")));
    }

    // The effect is on in every preset, and a change after the preset wins over it.
    ASSERT_EQ(run({in, "-o", path("chip.wav"), "-p", "Chip Only", "--set", "mix=0%", "--set", "output=0dB"})
                  .exitCode,
              0);
    // Chip Only with the effect mixed out and the output at 0 dB gives back the input exactly, so
    // settings typed after a preset override its mix and output.
    EXPECT_EQ(largestDifference(readAudioFile(folder.getChildFile("chip.wav")).samples, written.samples),
              0.0f);
    // first.wav still holds the last case's render, Glitch Mayhem, which must differ clearly from
    // the input.
    EXPECT_GT(largestDifference(readAudioFile(folder.getChildFile("first.wav")).samples, written.samples),
              0.1f);
}

// One input through every factory preset: one file each, named by number and preset, each the
// same as rendering that preset alone, and one summary line per file.
TEST_F(RenderTool, RendersOneInputThroughEveryFactoryPreset)
{
    const auto in = input("voice.wav", tone(1, 24000));
    // With no -o, the files go into a folder named after the input's stem beside it.
    const auto result = run({in, "--all-presets"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const auto presets = folder.getChildFile("voice-trillix-presets");
    const auto names = TOVAPresets::names();
    ASSERT_EQ(names.size(), 15);
    // trimEnd drops the final newline, so fromLines adds no empty last line.
    const auto lines = juce::StringArray::fromLines(juce::String(result.out).trimEnd());
    ASSERT_EQ(lines.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
    {
        // For example, preset 3 becomes "03 " followed by its name, with " / " replaced by " - ",
        // because a slash cannot appear in a file name.
        const auto expectedName =
            juce::String(i).paddedLeft('0', 2) + " " + names[i].replace(" / ", " - ") + ".wav";
        const auto file = presets.getChildFile(expectedName);
        SCOPED_TRACE(expectedName);
        ASSERT_TRUE(file.existsAsFile());
        EXPECT_EQ(readAudioFile(file).samples.getNumChannels(), 1);
        // Summary lines come in preset order, one per file.
        EXPECT_TRUE(lines[i].startsWith(file.getFullPathName() + ": ")) << lines[i];
    }
    // Exactly the 15 renders: no temporary file or subfolder is left.
    EXPECT_EQ(presets.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 15);

    // The first, a middle and the last preset, each rendered alone, must match its file in the
    // batch byte for byte.
    for (const int preset : {0, 9, 14})
    {
        ASSERT_EQ(run({in, "-o", path("alone.wav"), "-p", std::to_string(preset)}).exitCode, 0);
        EXPECT_TRUE(contentOf(folder.getChildFile("alone.wav")) ==
                    contentOf(presets.getChildFile(juce::String(preset).paddedLeft('0', 2) + " " +
                                                   names[preset].replace(" / ", " - ") + ".wav")))
            << preset;
    }
}
} // namespace

namespace
{
// Extra arguments, and the bounds the tail length must fall within, in seconds.
struct TailCase
{
    std::vector<std::string> arguments;
    double shortestTailSeconds;
    double longestTailSeconds;
};

// After the input the echo rings on: the output runs until it has died away (its last sample
// still audible), never longer than --tail allows, and --tail 0 stops with the input.
TEST_F(RenderTool, RendersTheEchoTailUntilItDiesAway)
{
    // The default tail runs from 1 to 16 s, --tail 0.5 gives exactly half a second, --tail 0 gives
    // none, and with no echo and the effect mixed out there is no tail without --tail at all.
    const std::vector<TailCase> cases{
        {{"--set", "echo=100%"}, 1.0, 16.0},
        {{"--set", "echo=100%", "--tail", "0.5"}, 0.5, 0.5},
        {{"--set", "echo=100%", "--tail", "0"}, 0.0, 0.0},
        {{"--set", "echo=0%", "--set", "mix=0%"}, 0.0, 0.0},
    };
    const auto length = 24000;
    const auto in = input("in.wav", tone(2, length));
    for (const auto& c : cases)
    {
        std::vector<std::string> arguments{in, "-o", path("out.wav"), "--bits", "32"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(joined(arguments));
        ASSERT_EQ(run(arguments).exitCode, 0);

        const auto out = readAudioFile(folder.getChildFile("out.wav"));
        // Samples beyond the 24000 input frames, in seconds at 48 kHz.
        const auto tail = (out.samples.getNumSamples() - length) / 48000.0;
        // 1e-9 absorbs the rounding of the division, so exact bounds such as 0.5 s still pass.
        EXPECT_GE(tail, c.shortestTailSeconds - 1e-9);
        EXPECT_LE(tail, c.longestTailSeconds + 1e-9);
        if (tail > 0.0)
        {
            // The render must stop while the echo is still above 3.1e-5, about -90 dBFS, on at
            // least one channel, not after trailing silence.
            const auto last = out.samples.getNumSamples() - 1;
            EXPECT_GT(
                std::max(std::abs(out.samples.getSample(0, last)), std::abs(out.samples.getSample(1, last))),
                3.1e-5f);
        }
    }
}
} // namespace
