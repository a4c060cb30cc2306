#include "RealtimeGuard.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// A VST3 host delivers its program choice inside the process call: choosing it there must be as
// safe as the rest of the audio path.
TEST(AudioThread, AProgramChosenByTheHostOnTheAudioThreadNeverAllocatesOrLocks)
{
    trillix::test::ProcessorHarness harness;
    harness.prepare(48000.0, 64);
    ASSERT_EQ(harness.processor().getNumPrograms(), 15); // what every host asks when it loads a plug-in

    trillix::test::RealtimeViolations seen;
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> block(2, 64);
            block.clear();
            juce::MidiBuffer midi;
            harness.processor().processBlock(block, midi); // the thread's first touches happen here
            trillix::test::RealtimeGuard::canWatchSystemCalls();
            const trillix::test::RealtimeGuard guard;
            for (int program : {2, 5, 14, 0})
            {
                harness.processor().setCurrentProgram(program);
                harness.processor().processBlock(block, midi);
            }
            seen = guard.violations();
        });
    audio.join();
    EXPECT_FALSE(seen.any()) << seen.allocations << " allocations, " << seen.deallocations << " releases, "
                             << seen.locks << " locks, " << seen.systemCalls << " system calls";
}
} // namespace
