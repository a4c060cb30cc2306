#include "RealtimeGuard.h"
#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

// After a reset the engine waits for the first sound, which may start anywhere inside a host
// block: starting it part way through a block must not allocate, lock or call the kernel either.
TEST(AudioThread, TheFirstSoundInsideABlockNeverAllocatesLocksOrCallsTheKernel)
{
    using trillix::test::RealtimeGuard;
    for (int channels : {1, 2})
        for (int blockSize : {1, 7, 64, 333, 1024})
        {
            trillix::test::ProcessorHarness harness(channels);
            harness.prepare(48000.0, blockSize);
            const auto tone = trillix::test::sine(440.0, 48000.0, blockSize, 0.5f);
            juce::AudioBuffer<float> block(channels, blockSize);
            juce::MidiBuffer midi;
            for (int b = 0; b < 6; ++b)
            {
                block.clear();
                if (b >= 3) // silence, then the sound from the middle of block 3 on
                    for (int channel = 0; channel < channels; ++channel)
                    {
                        const auto start = b == 3 ? blockSize / 2 : 0;
                        block.copyFrom(channel, start, tone.data() + start, blockSize - start);
                    }
                trillix::test::RealtimeViolations seen;
                {
                    RealtimeGuard guard;
                    harness.processor().processBlock(block, midi);
                    seen = guard.violations();
                }
                ASSERT_FALSE(seen.any()) << "block " << b << " (" << channels << " ch, " << blockSize
                                         << " samples): " << seen.allocations << " allocations, "
                                         << seen.locks << " locks, " << seen.systemCalls << " system calls";
            }
        }
}
