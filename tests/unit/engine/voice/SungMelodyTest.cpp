#include "Singer.h"
#include "support/AudioAnalysis.h"
#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A synthetic sung melody through the whole plug-in with CHIP fully up: the chip voice must
// follow every note, shift by whole octaves, land on the beat with LIVE off and stay silent
// on unpitched sounds.
namespace
{
using trillix::singer::SungPhrase;

constexpr double sampleRate = 48000.0;
constexpr int analysisWindow = 1920; // 40 ms
constexpr int millisecond = 48;

struct Rendering
{
    std::vector<float> out;
    int latency = 0;
};

Rendering render(const SungPhrase& melody, int octaveIndex, bool live)
{
    trillix::test::ProcessorHarness harness;
    for (const auto& [id, value] : {std::pair{"chip", 1.0f},
                                    {"echo", 0.0f},
                                    {"mix", 1.0f},
                                    {"type", 2.0f},
                                    {"crunch", 0.0f},
                                    {"input", 0.0f},
                                    {"output", 0.0f}})
        harness.set(id, value);
    harness.set("octave", static_cast<float>(octaveIndex));
    harness.set("live", live ? 1.0f : 0.0f);
    harness.prepare(sampleRate, 512);

    auto buffer = trillix::test::toBuffer(melody.samples, 2);
    harness.process(buffer);
    Rendering result;
    result.out.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
    result.latency = harness.processor().getLatencySamples();
    return result;
}

// The output below 1.5 kHz: the square's fundamental and first harmonics, without the
// high-passed S and T sounds that ride on top.
std::vector<float> lowBand(const std::vector<float>& signal)
{
    juce::dsp::StateVariableTPTFilter<float> lowPass;
    lowPass.setType(juce::dsp::StateVariableTPTFilterType::lowpass);
    lowPass.setCutoffFrequency(1500.0f);
    lowPass.prepare({sampleRate, 512, 1});
    std::vector<float> out(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        out[i] = lowPass.processSample(0, signal[i]);
    return out;
}

// Analysis windows inside a note, once the voice has locked and faded in, up to where the
// tracker hears the note end (the voice follows the early pitch input).
std::vector<int> lockedWindows(const trillix::singer::Span& note, const Rendering& rendering)
{
    const auto from = note.start + rendering.latency + 100 * millisecond;
    const auto to = note.end - 30 * millisecond - analysisWindow;
    std::vector<int> starts;
    for (int start = from; start <= to; start += analysisWindow / 2)
        starts.push_back(start);
    return starts;
}

double fundamentalAt(const Rendering& rendering, int start)
{
    return trillix::test::fundamentalOf(rendering.out.data() + start, analysisWindow, sampleRate, 70.0,
                                        1200.0);
}

// Where the voice first reaches a quarter of its level within the note.
int voiceOnset(const std::vector<float>& band, const trillix::singer::Span& note, int latency)
{
    const auto steadyFrom = note.start + latency + 150 * millisecond;
    const auto steady = trillix::test::rms(band.data() + steadyFrom, 100 * millisecond);
    return trillix::test::firstSampleAbove(band.data(), note.start + latency - 100 * millisecond,
                                           note.end + latency, sampleRate, 0.25 * steady);
}

class SungMelodyThroughThePlugin : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        melody = new SungPhrase(trillix::singer::sing(trillix::test::testMelody(), sampleRate));
        aligned = new Rendering(render(*melody, 1, false));
        octaveUp = new Rendering(render(*melody, 2, false));
        live = new Rendering(render(*melody, 1, true));
    }

    static void TearDownTestSuite()
    {
        delete melody;
        delete aligned;
        delete octaveUp;
        delete live;
    }

    static SungPhrase* melody;
    static Rendering* aligned;
    static Rendering* octaveUp;
    static Rendering* live;
};

SungPhrase* SungMelodyThroughThePlugin::melody = nullptr;
Rendering* SungMelodyThroughThePlugin::aligned = nullptr;
Rendering* SungMelodyThroughThePlugin::octaveUp = nullptr;
Rendering* SungMelodyThroughThePlugin::live = nullptr;

TEST_F(SungMelodyThroughThePlugin, VoiceFollowsEveryNoteWithinOnePercent)
{
    ASSERT_EQ(aligned->latency, 2880);
    ASSERT_EQ(live->latency, 0);
    for (const auto* rendering : {aligned, live})
        for (const auto& note : melody->notes)
        {
            const auto windows = lockedWindows(note, *rendering);
            ASSERT_GE(windows.size(), 4u);
            for (const auto start : windows)
                EXPECT_NEAR(fundamentalAt(*rendering, start) / note.hz, 1.0, 0.01)
                    << note.hz << " Hz note, window at " << start << ", latency " << rendering->latency;
        }
}

TEST_F(SungMelodyThroughThePlugin, OctaveUpShiftsByExactlyOneOctave)
{
    for (const auto& note : melody->notes)
        for (const auto start : lockedWindows(note, *aligned))
        {
            const auto up = fundamentalAt(*octaveUp, start);
            EXPECT_NEAR(up / (2.0 * note.hz), 1.0, 0.01) << note.hz << " Hz note at " << start;
            EXPECT_NEAR(up / fundamentalAt(*aligned, start), 2.0, 0.01) << note.hz << " Hz note at " << start;
        }
}

TEST_F(SungMelodyThroughThePlugin, WithLiveOffTheVoiceLandsOnTheAlignedOnset)
{
    const auto band = lowBand(aligned->out);
    for (const auto& note : melody->notes)
    {
        const auto onset = voiceOnset(band, note, aligned->latency);
        ASSERT_GE(onset, 0) << note.hz << " Hz note";
        // The envelope runs 5.5 ms ahead and a note starts with the previous note's loudness
        // match, so the voice may come a little early; the lock may make it a little late.
        EXPECT_NEAR(onset - (note.start + aligned->latency), 0, 10 * millisecond) << note.hz << " Hz note";
    }
}

TEST_F(SungMelodyThroughThePlugin, WithLiveOnTheVoiceStartsOnceTheTrackerLocks)
{
    const auto band = lowBand(live->out);
    for (const auto& note : melody->notes)
    {
        const auto lateBy = voiceOnset(band, note, 0) - note.start;
        // The detector needs at least one full window of the note (17 to 33 ms), and the pitch
        // counts once a second window confirms it.
        EXPECT_GE(lateBy, 15 * millisecond) << note.hz << " Hz note";
        EXPECT_LE(lateBy, 70 * millisecond) << note.hz << " Hz note";
    }
}

// S sounds and breaths reach the conditioner too; neither may start a square. The S sounds
// themselves come through the voice's high-pass.
TEST_F(SungMelodyThroughThePlugin, UnpitchedSoundsBetweenNotesGetNoSquare)
{
    ASSERT_FALSE(melody->consonants.empty());
    ASSERT_FALSE(melody->breaths.empty());
    for (const auto* rendering : {aligned, live})
    {
        const auto band = lowBand(rendering->out);
        const auto squareIn = [&](const trillix::singer::Span& burst) {
            return trillix::test::rms(band.data() + burst.start + rendering->latency,
                                      burst.end - burst.start);
        };

        for (const auto& burst : melody->consonants)
        {
            const auto air = trillix::test::rms(rendering->out.data() + burst.start + rendering->latency,
                                                burst.end - burst.start);
            EXPECT_GT(air, 0.003) << "the S sound itself comes through";
            // The crusher holds at 32 kHz even at CRUNCH 0, which folds the top of the S sound
            // into the low band as noise; what must not be there is a pitch.
            EXPECT_LT(squareIn(burst), 0.5 * air)
                << "S at " << burst.start << ", latency " << rendering->latency;
            EXPECT_EQ(trillix::test::fundamentalOf(band.data() + burst.start + rendering->latency,
                                                   burst.end - burst.start, sampleRate, 70.0, 1200.0),
                      0.0)
                << "S at " << burst.start << ", latency " << rendering->latency;
        }
        for (const auto& burst : melody->breaths)
        {
            const auto breath =
                trillix::test::rms(melody->samples.data() + burst.start, burst.end - burst.start);
            EXPECT_LT(squareIn(burst), 0.1 * breath)
                << "breath at " << burst.start << ", latency " << rendering->latency;
        }
    }
}
// The tracker hears the pitch input 60 ms early and needs about 42 ms to report a moment of
// it; the voice plays each pitch when the aligned source reaches that moment. So a vibrato of a
// semitone either way at 5.5 Hz is followed in time: measured in 20 ms windows of the output,
// the square lies within 3 % of the pitch sung at the window's centre.
TEST(SungVibratoThroughThePlugin, VoiceFollowsTheVibratoInTime)
{
    trillix::singer::Tune tune;
    trillix::singer::Note note;
    note.hz = 220.0;
    note.seconds = 1.5;
    note.gapBefore = 0.2;
    tune.notes = {note};
    tune.bend.scoopSemitones = 0.0;
    tune.bend.vibratoSemitones = 1.0;
    tune.bend.vibratoHz = 5.5;
    tune.bend.vibratoGrowSeconds = 0.0;
    tune.tailSeconds = 0.3;
    const auto melody = trillix::singer::sing(tune, sampleRate);
    const auto rendering = render(melody, 1, false);
    const auto& sung = melody.notes.front();

    constexpr int window = 20 * millisecond;
    int windows = 0, followed = 0;
    for (int start = sung.start + 150 * millisecond; start + window < sung.end - 100 * millisecond;
         start += 10 * millisecond)
    {
        const auto measured = trillix::test::fundamentalOf(rendering.out.data() + start + rendering.latency,
                                                           window, sampleRate, 150.0, 400.0);
        const auto expected = melody.pitchAt(start + window / 2);
        ++windows;
        followed += std::abs(measured / expected - 1.0) < 0.03 ? 1 : 0;
    }
    ASSERT_GE(windows, 100);
    EXPECT_GE(followed, windows * 9 / 10);
}
} // namespace
