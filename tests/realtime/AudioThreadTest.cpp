/*
 * Runs the processor through a harness and checks, block by block, that processBlock makes no
 * allocation or release, takes no mutex and enters no kernel call while a RealtimeGuard is armed
 * around it. Parameter changes and input copies happen outside the guard, so only the processing
 * call is counted. One test sweeps channel counts and block sizes, one floods the MIDI learn path,
 * and one checks that the guard itself sees each kind of event. System calls are only watched on a
 * thread that has first called canWatchSystemCalls.
 */
#include "RealtimeGuard.h"
#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <mutex>
#include <unistd.h>

namespace
{
using trillix::test::ProcessorHarness;
using trillix::test::RealtimeGuard;

// The settings a user might move between two blocks; each row is applied before a block.
struct Change
{
    const char* id;
    float value;
};
// Sixteen rows are taken in turn by block index modulo the size, so block 17 sets crunch to 0.9.
// Several ids appear twice with different values, so those settings are switched both ways within
// one pass.
const std::vector<Change> changes{{"chip", 1.0f},   {"crunch", 0.9f}, {"echo", 0.8f},   {"octave", 2.0f},
                                  {"type", 0.0f},   {"mix", 0.5f},    {"input", 12.0f}, {"output", -6.0f},
                                  {"bypass", 1.0f}, {"live", 1.0f},   {"type", 2.0f},   {"bypass", 0.0f},
                                  {"live", 0.0f},   {"chip", 0.0f},   {"echo", 0.0f},   {"type", 1.0f}};

void expectRealtimeSafe(int numChannels, int blockSize)
{
    ProcessorHarness harness(numChannels);
    harness.prepare(48000.0, blockSize);

    auto signal = trillix::test::toBuffer(trillix::test::sine(220.0, 48000.0, blockSize, 0.4f), numChannels);
    juce::AudioBuffer<float> block(numChannels, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, 64), 0);

    // Blocks until the echo, the tracker and the follower have all been busy.
    const int blocks = std::max(24, 48000 / blockSize / 2);
    // The count is half a second at 48 kHz, but never fewer than 24 blocks. Size 64 gives 375
    // blocks. Size 4096 gives 5, which is raised to 24 and still covers every row of changes.
    for (int b = 0; b < blocks; ++b)
    {
        const auto& change = changes[static_cast<size_t>(b) % changes.size()];
        harness.set(change.id, change.value);
        // processBlock works in place, so each block is refilled from the same sine before the
        // guard is armed.
        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom(channel, 0, signal, channel, 0, blockSize);

        trillix::test::RealtimeViolations seen;
        {
            RealtimeGuard guard;
            harness.processor().processBlock(block, midi);
            seen = guard.violations();
        }
        // Violations are copied out while the guard is armed, and the guard is destroyed before
        // this message is built, so the reporting may allocate. The assertion returns only from
        // this helper; the test goes on with the next shape.
        ASSERT_FALSE(seen.any()) << "block " << b << " (" << numChannels << " ch, " << blockSize
                                 << " samples): " << seen.allocations << " allocations, "
                                 << seen.deallocations << " releases, " << seen.locks << " locks, "
                                 << seen.systemCalls << " system calls (first: " << seen.firstSystemCall
                                 << ")";
    }
}

TEST(AudioThread, ProcessBlockNeverAllocatesLocksOrCallsTheKernel)
{
    // Besides answering, this call turns dispatch on for this thread, and the guards in
    // expectRealtimeSafe rely on that. Where it fails, the test is marked failed but still checks
    // allocations and locks.
    if (!RealtimeGuard::canWatchSystemCalls())
        ADD_FAILURE() << "this kernel cannot trap system calls (syscall user dispatch); only allocations "
                         "and locks were watched";

    for (int channels : {1, 2})
        for (int blockSize : {1, 2, 3, 63, 64, 65, 150, 512, 1024, 4096})
            expectRealtimeSafe(channels, blockSize);
}

// MIDI learn on the audio path: a controller caught while learning, then a mapped controller in
// every block, with more values than the queue holds so that it also runs full.
TEST(AudioThread, MidiLearnNeverAllocatesLocksOrCallsTheKernel)
{
    constexpr int blockSize = 128;
    ProcessorHarness harness(2);
    harness.prepare(48000.0, blockSize);
    auto& processor = harness.processor();
    auto& learn = processor.getMidiLearn();

    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer flood;
    // 600 controller 7 events alternate between channels 1 and 2. For example, i = 131 gives
    // channel 2, value 3, at sample 3.
    for (int i = 0; i < 600; ++i)
        flood.addEvent(juce::MidiMessage::controllerEvent(1 + i % 2, 7, i % 128), i % blockSize);
    flood.addEvent(juce::MidiMessage::noteOn(1, 60, 0.5f), 3);

    auto processGuarded = [&](const char* phase, int index)
    {
        block.clear();
        trillix::test::RealtimeViolations seen;
        {
            RealtimeGuard guard;
            processor.processBlock(block, flood);
            seen = guard.violations();
        }
        ASSERT_FALSE(seen.any()) << phase << " block " << index << ": " << seen.allocations
                                 << " allocations, " << seen.deallocations << " releases, " << seen.locks
                                 << " locks, " << seen.systemCalls
                                 << " system calls (first: " << seen.firstSystemCall << ")";
    };

    learn.startLearn();
    for (int b = 0; b < 4; ++b)
        processGuarded("learning", b);
    learn.timerCallback();
    // The message-thread tick must have taken a controller caught during the four learning blocks;
    // completeLearn then maps it to mix.
    ASSERT_EQ(learn.getState(), MidiLearnManager::State::Captured);
    learn.completeLearn("mix");

    for (int b = 0; b < 8; ++b)
    {
        processGuarded("mapped", b);
        if (b % 3 == 2)
            learn.timerCallback(); // some ticks leave the queue full for the next block
    }
}

TEST(AudioThread, TheGuardSeesWhatItWatches)
{
    // Unlike the sweep, this test requires system call trapping, so it fails outright on a kernel
    // without it.
    ASSERT_TRUE(RealtimeGuard::canWatchSystemCalls());
    trillix::test::RealtimeViolations seen;
    {
        RealtimeGuard guard;
        auto* volatile leaked = new int(3);
        delete leaked;
        std::mutex mutex;
        mutex.lock();
        mutex.unlock();
        (void)getpid();
        seen = guard.violations();
    }
    EXPECT_GE(seen.allocations, 1u);
    EXPECT_GE(seen.deallocations, 1u);
    EXPECT_GE(seen.locks, 1u);
    EXPECT_GE(seen.systemCalls, 1u);
}
} // namespace
