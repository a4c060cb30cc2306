#include "RealtimeGuard.h"
#include "editor/VazivEditor.h"
#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using trillix::test::RealtimeGuard;

// The audio thread shares only atomics with the editor: while the editor refreshes, takes the
// peaks, reacts to parameter changes and learns a controller on the message thread, every block
// on the audio thread stays free of allocations, locks and system calls.
TEST(AudioThread, AnOpenEditorNeverMakesTheAudioThreadWait)
{
    trillix::test::ProcessorHarness harness(2);
    harness.prepare(48000.0, 256);
    auto& processor = harness.processor();
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    auto* view = dynamic_cast<VazivEditor*>(editor.get());
    ASSERT_NE(view, nullptr);
    view->learnChosen("echo", VazivEditor::learnItem);

    std::atomic<bool> audioDone{false};
    std::atomic<int> violatingBlocks{0};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            auto tone = trillix::test::toBuffer(trillix::test::sine(262.0, 48000.0, 256, 0.5f), 2);
            juce::AudioBuffer<float> block(2, 256);
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 20, 64), 0);
            for (int b = 0; b < 400; ++b)
            {
                block.makeCopyOf(tone, true);
                trillix::test::RealtimeViolations seen;
                {
                    RealtimeGuard guard;
                    processor.processBlock(block, midi);
                    seen = guard.violations();
                }
                if (seen.any())
                    violatingBlocks.fetch_add(1);
                blocks.fetch_add(1);
            }
            audioDone.store(true);
        });

    int ticks = 0;
    while (!audioDone.load())
    {
        view->timerCallback();
        processor.getMidiLearn().timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        ++ticks;
    }
    audio.join();
    EXPECT_EQ(blocks.load(), 400);
    EXPECT_GT(ticks, 10);
    EXPECT_EQ(violatingBlocks.load(), 0);
}
} // namespace
