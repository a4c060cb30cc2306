/*
 * Tests MIDI learn through the processor. Controller messages arrive in processed blocks on the
 * audio path and are queued; they change parameters only when the manager's timer callback runs. A
 * mapping pairs one channel and CC with one parameter, and mapping either side again replaces the
 * old pairing. Learning moves from Idle through Listening and Captured to Learned. The fixture
 * prepares a harness at 48 kHz with 64-sample blocks and wraps sending, ticking and mapping. The
 * last two tests run host saving or audio processing on another thread while the test thread acts
 * as the message thread.
 */
#include "state/MidiLearnManager.h"
#include "support/Chunks.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace
{
using State = MidiLearnManager::State;

// One controller message; channel counts from 1 to 16, as juce::MidiMessage::controllerEvent
// expects.
struct Controller
{
    int channel;
    int cc;
    int value;
};

// Drives MIDI learn through the real processor: blocks carry the controllers on the audio path,
// and the manager's timer is run by hand where the message thread would run it.
class MidiLearn : public testing::Test
{
protected:
    // The harness is prepared here, so every test can run blocks through processMidi.
    MidiLearn() { harness.prepare(48000.0, blockSize); }

    TOVAProcessor& processor() { return harness.processor(); }
    MidiLearnManager& learn() { return harness.processor().getMidiLearn(); }

    void send(const std::vector<Controller>& controllers)
    {
        // All at the block's first sample: events at one position keep the order they were added in.
        juce::MidiBuffer midi;
        for (const auto& c : controllers)
            midi.addEvent(juce::MidiMessage::controllerEvent(c.channel, c.cc, c.value), 0);
        harness.processMidi(midi);
    }

    // Runs the timer callback directly, applying whatever the audio path queued since the last
    // tick.
    void tick() { learn().timerCallback(); }

    void map(const char* id, int channel, int cc) { harness.learnController(id, channel, cc); }

    float normalised(const char* id) { return processor().getParameters().getParameter(id)->getValue(); }

    static constexpr int blockSize = 64;
    trillix::test::ProcessorHarness harness;
};

TEST_F(MidiLearn, ControllerValuesCoverTheWholeRange)
{
    map("input", 1, 7);
    struct Case
    {
        int value;
        float normalised;
        float decibels;
    };
    // A value maps to value/127 normalised, on a plain range of -24 to 24 dB: 64 gives 64/127 ≈
    // 0.504, and -24 + 48 × 0.504 ≈ 0.189 dB.
    for (const auto& c : {Case{127, 1.0f, 24.0f}, Case{0, 0.0f, -24.0f}, Case{64, 64.0f / 127.0f, 0.189f}})
    {
        send({{1, 7, c.value}});
        tick();
        EXPECT_FLOAT_EQ(normalised("input"), c.normalised) << c.value;
        EXPECT_NEAR(harness.plain("input"), c.decibels, 1.0e-3f) << c.value;
    }
}

TEST_F(MidiLearn, ValuesWaitForTheTimer)
{
    map("chip", 1, 20);
    send({{1, 20, 127}});
    EXPECT_FLOAT_EQ(normalised("chip"), 0.5f) << "the audio thread sets no parameter";
    tick();
    EXPECT_FLOAT_EQ(normalised("chip"), 1.0f);
}

TEST_F(MidiLearn, OneControllerDrivesOneParameter)
{
    map("mix", 1, 7);
    map("echo", 1, 7);
    // Mapping a second parameter to CC 7 replaces the first mapping instead of adding another.
    ASSERT_EQ(learn().getMappings().size(), 1u);
    send({{1, 7, 0}});
    tick();
    EXPECT_FLOAT_EQ(normalised("echo"), 0.0f);
    EXPECT_FLOAT_EQ(normalised("mix"), 1.0f) << "CC 7 no longer drives mix";

    map("echo", 1, 10); // the parameter moves to another controller
    send({{1, 7, 127}});
    tick();
    EXPECT_FLOAT_EQ(normalised("echo"), 0.0f) << "CC 7 no longer drives echo";
    int cc = 0, channel = 0;
    ASSERT_TRUE(learn().getMappingFor("echo", cc, channel));
    EXPECT_EQ(cc, 10);
    EXPECT_EQ(channel, 1);
}

TEST_F(MidiLearn, ChannelsAreSeparateControllers)
{
    map("mix", 1, 7);
    map("echo", 2, 7);
    send({{2, 7, 127}});
    tick();
    EXPECT_FLOAT_EQ(normalised("echo"), 1.0f);
    EXPECT_FLOAT_EQ(normalised("mix"), 1.0f);
    // CC 7 on channel 16 is mapped to nothing, so only the channel 1 message moves mix.
    send({{1, 7, 0}, {16, 7, 0}});
    tick();
    EXPECT_FLOAT_EQ(normalised("mix"), 0.0f);
    EXPECT_FLOAT_EQ(normalised("echo"), 1.0f);
}

TEST_F(MidiLearn, WhileListeningMappedControllersMoveNothing)
{
    map("mix", 1, 7);
    learn().startLearn();
    // While listening, CC 7 is captured instead of applied, and the CC 8 after it does not replace
    // the capture.
    send({{1, 7, 0}, {1, 8, 0}});
    tick();
    EXPECT_FLOAT_EQ(normalised("mix"), 1.0f);
    EXPECT_EQ(learn().getState(), State::Captured);

    learn().completeLearn("chip");
    EXPECT_EQ(learn().getState(), State::Learned);
    int cc = 0, channel = 0;
    ASSERT_TRUE(learn().getMappingFor("chip", cc, channel));
    EXPECT_EQ(cc, 7) << "the first controller heard is the one learned";
    EXPECT_FALSE(learn().getMappingFor("mix", cc, channel)) << "CC 7 now belongs to chip";
}

TEST_F(MidiLearn, LearningCycle)
{
    int notified = 0;
    learn().onStateChange = [&notified] { ++notified; };

    // With nothing captured, completing has no effect.
    learn().completeLearn("mix");
    EXPECT_EQ(learn().getState(), State::Idle) << "nothing was captured";
    learn().startLearn();
    EXPECT_EQ(learn().getState(), State::Listening);

    juce::MidiBuffer notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    harness.processMidi(notes);
    tick();
    EXPECT_EQ(learn().getState(), State::Listening) << "only control changes are learned";

    send({{5, 30, 1}});
    tick();
    EXPECT_EQ(learn().getState(), State::Captured);
    learn().completeLearn("");
    EXPECT_EQ(learn().getState(), State::Captured) << "a learn needs a parameter";
    learn().cancel();
    EXPECT_EQ(learn().getState(), State::Idle);
    learn().completeLearn("mix");
    EXPECT_TRUE(learn().getMappings().empty());
    // Three state changes happened above, and three notifications were counted.
    EXPECT_EQ(notified, 3);
}

TEST_F(MidiLearn, ControllerChangesAreNotUndoSteps)
{
    map("chip", 1, 1);
    map("type", 1, 2);
    send({{1, 1, 10}, {1, 2, 127}});
    tick();
    // A value of 127 sends type to its highest plain value, 2.
    EXPECT_FLOAT_EQ(harness.plain("type"), 2.0f);
    EXPECT_FALSE(processor().getUndoHistory().canUndo());
}

TEST_F(MidiLearn, MoreThan512ValuesPerTickAreDropped)
{
    map("mix", 1, 1);
    // The queue takes 512 values per tick: 511 tens and one 20 fill it, and the 88 values of 127
    // are dropped, so the last value applied is 20 and not 127.
    std::vector<Controller> flood(511, {1, 1, 10});
    flood.push_back({1, 1, 20});                          // the 512th value still fits
    flood.insert(flood.end(), 88, Controller{1, 1, 127}); // these find the queue full
    send(flood);
    tick();
    EXPECT_FLOAT_EQ(normalised("mix"), 20.0f / 127.0f);

    send({{1, 1, 30}});
    tick();
    EXPECT_FLOAT_EQ(normalised("mix"), 30.0f / 127.0f) << "the queue works again after a flood";
}

TEST_F(MidiLearn, MappingsTravelWithTheState)
{
    map("mix", 1, 7);
    map("bypass", 3, 64);
    const auto chunk = harness.saveState();
    const auto xml = trillix::test::chunkToXml(chunk);
    // Mappings are stored as children of MIDI_MAPPINGS in the order they were made, with param, ch
    // and cc attributes.
    const auto* stored = xml->getChildByName("MIDI_MAPPINGS");
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->getNumChildElements(), 2);
    EXPECT_EQ(stored->getChildElement(1)->getStringAttribute("param"), "bypass");
    EXPECT_EQ(stored->getChildElement(1)->getIntAttribute("ch"), 3);
    EXPECT_EQ(stored->getChildElement(1)->getIntAttribute("cc"), 64);

    trillix::test::ProcessorHarness fresh;
    fresh.prepare(48000.0, blockSize);
    // Restoring into a fresh processor must rebuild the table the audio path reads, which CC 64 on
    // channel 3 then proves by setting bypass.
    trillix::test::restore(fresh.processor(), chunk);
    auto& restored = fresh.processor().getMidiLearn();
    ASSERT_EQ(restored.getMappings().size(), 2u);

    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(3, 64, 127), 0);
    fresh.processMidi(midi);
    restored.timerCallback();
    EXPECT_FLOAT_EQ(fresh.plain("bypass"), 1.0f);
}

TEST_F(MidiLearn, ForgettingMappings)
{
    map("mix", 1, 7);
    map("chip", 1, 8);
    learn().removeMapping("mix");
    send({{1, 7, 0}});
    tick();
    EXPECT_FLOAT_EQ(normalised("mix"), 1.0f);
    ASSERT_EQ(learn().getMappings().size(), 1u);

    learn().clearAllMappings();
    send({{1, 8, 0}});
    tick();
    // Once every mapping is cleared, chip stays at its default 0.5.
    EXPECT_FLOAT_EQ(normalised("chip"), 0.5f);
    const auto xml = trillix::test::chunkToXml(harness.saveState());
    ASSERT_NE(xml->getChildByName("MIDI_MAPPINGS"), nullptr) << "an empty table is still saved";
    EXPECT_EQ(xml->getChildByName("MIDI_MAPPINGS")->getNumChildElements(), 0);
}

TEST_F(MidiLearn, UnusableStoredMappingsDriveNothingAndAreKept)
{
    auto xml = trillix::test::chunkToXml(harness.saveState());
    // Four of the five stored entries cannot drive anything: channel 0, an unknown parameter, a
    // missing cc and cc 300. The last entry counts whatever its element name is.
    auto* stored =
        juce::parseXML("<MIDI_MAPPINGS><MAP cc=\"7\" ch=\"0\" param=\"mix\"/>"
                       "<MAP cc=\"7\" ch=\"1\" param=\"nothing\"/><MAP ch=\"1\" param=\"echo\"/>"
                       "<MAP cc=\"300\" ch=\"1\" param=\"echo\"/><ANY cc=\"5\" ch=\"1\" param=\"chip\"/>"
                       "</MIDI_MAPPINGS>")
            .release();
    // The odd table is added to a saved chunk and restored, and the manager keeps all five
    // entries.
    xml->addChildElement(stored);
    trillix::test::restore(processor(), trillix::test::xmlToChunk(*xml));
    ASSERT_EQ(learn().getMappings().size(), 5u);

    // Every channel is tried on CC 7 and CC 44, and none of the unusable entries may move mix or
    // echo.
    std::vector<Controller> everything;
    for (int channel = 1; channel <= 16; ++channel)
        for (int cc : {7, 44})
            everything.push_back({channel, cc, 0});
    send(everything);
    tick();
    EXPECT_FLOAT_EQ(normalised("mix"), 1.0f);
    EXPECT_FLOAT_EQ(normalised("echo"), 0.2f);

    send({{1, 5, 127}});
    tick();
    EXPECT_FLOAT_EQ(normalised("chip"), 1.0f) << "any child name counts";

    const auto saved = trillix::test::chunkToXml(harness.saveState());
    ASSERT_NE(saved->getChildByName("MIDI_MAPPINGS"), nullptr);
    EXPECT_EQ(saved->getChildByName("MIDI_MAPPINGS")->getNumChildElements(), 5) << "written back unchanged";
}
} // namespace

namespace
{
// A host may save the project on its own thread while the user teaches the plug-in a
// controller: every chunk must be whole, with a mappings element the learning left intact.
TEST_F(MidiLearn, HostSavesOnItsOwnThreadWhileTheMessageThreadLearns)
{
    // The host thread saves as fast as it can while the test thread maps and forgets. Only chip
    // and echo are ever mapped, so at most two mappings exist at once; a chunk with more, or one
    // that fails to parse, counts as damaged.
    constexpr int rounds = 200;
    std::atomic<bool> learning{true};
    std::atomic<int> damaged{0};
    std::thread host(
        [&]
        {
            while (learning.load())
            {
                juce::MemoryBlock chunk;
                processor().getStateInformation(chunk);
                const auto xml = trillix::test::chunkToXml(chunk);
                const auto* mappings = xml != nullptr ? xml->getChildByName("MIDI_MAPPINGS") : nullptr;
                if (xml == nullptr || (mappings != nullptr && mappings->getNumChildElements() > 2))
                    ++damaged;
            }
        });

    for (int i = 0; i < rounds; ++i)
    {
        // i % 16 and i % 128 keep channel and cc in their valid ranges while changing them every
        // round.
        map(i % 2 == 0 ? "chip" : "echo", 1 + i % 16, i % 128);
        if (i % 3 == 0)
            learn().clearAllMappings();
        else if (i % 3 == 1)
            learn().removeMapping("chip");
    }
    learning.store(false);
    host.join();
    EXPECT_EQ(damaged.load(), 0);
}
} // namespace

namespace
{
// Controllers keep arriving on the audio thread while the message thread learns, maps, forgets
// and applies values: the two meet only through the table, the queue and the capture fields.
TEST_F(MidiLearn, ControllersArriveOnTheAudioThreadWhileTheMessageThreadLearns)
{
    const std::vector<const char*> ids{"chip", "crunch", "echo", "mix", "output"};
    constexpr int rounds = 40;
    std::atomic<bool> playing{true};
    // Each block carries eight controllers, CC 20 to 27 on channels 1 to 4, with values that
    // change every block, so a learn always has something to capture.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> block(2, blockSize);
            for (int b = 0; playing.load(); ++b)
            {
                juce::MidiBuffer midi;
                for (int i = 0; i < 8; ++i)
                    midi.addEvent(
                        juce::MidiMessage::controllerEvent(1 + (b + i) % 4, 20 + i, (b * 7 + i) % 128), 0);
                block.clear();
                processor().processBlock(block, midi);
            }
        });

    // What the mappings must be, kept apart from the manager: a learned controller moves to its
    // new parameter, and a parameter answers to one controller.
    std::map<juce::String, std::pair<int, int>> expected;
    int learned = 0;
    for (int round = 0; round < rounds; ++round)
    {
        learn().startLearn();
        // Ticks until a controller is captured; the spin limit stops a capture that never comes
        // from hanging the test.
        for (int spin = 0; spin < 1000000 && learn().getState() != State::Captured; ++spin)
        {
            tick();
            std::this_thread::yield();
        }
        const juce::String id = ids[static_cast<size_t>(round) % ids.size()];
        learn().completeLearn(id);
        int cc = -1, channel = -1;
        if (learn().getState() == State::Learned && learn().getMappingFor(id, cc, channel))
        {
            ++learned;
            // A learned controller leaves whatever parameter it drove before, so that parameter's
            // entry is dropped from the expected map.
            for (auto entry = expected.begin(); entry != expected.end();)
                entry = entry->second == std::pair{channel, cc} ? expected.erase(entry) : std::next(entry);
            expected[id] = {channel, cc};
        }
        tick();
        // Forget now and then, but not in the last rounds, so mappings remain to be checked.
        if (round == 9 || round == 19)
        {
            learn().clearAllMappings();
            expected.clear();
        }
        else if (round % 5 == 4)
        {
            learn().removeMapping("chip");
            expected.erase("chip");
        }
    }
    playing.store(false);
    audio.join();
    // One last tick after the audio thread stops drains what it had queued.
    tick();

    // Every round must learn, because the audio thread keeps sending controllers throughout.
    EXPECT_EQ(learned, rounds);
    std::map<juce::String, std::pair<int, int>> actual;
    for (const auto& mapping : learn().getMappings())
    {
        // Only controllers the audio thread sent can have been learned.
        EXPECT_TRUE(mapping.channel >= 1 && mapping.channel <= 4) << mapping.paramID;
        EXPECT_TRUE(mapping.cc >= 20 && mapping.cc < 28) << mapping.paramID;
        actual[mapping.paramID] = {mapping.channel, mapping.cc};
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(actual, expected);

    // The table the audio thread reads still drives exactly those parameters.
    int value = 10;
    // Each remaining mapping gets its own value, 10, 30, 50 and so on, so a controller driving the
    // wrong parameter would show.
    for (const auto& [id, controller] : expected)
    {
        send({{controller.first, controller.second, value}});
        tick();
        EXPECT_NEAR(normalised(id.toRawUTF8()), static_cast<float>(value) / 127.0f, 1e-3f) << id;
        value += 20;
    }
}
} // namespace
