#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <vector>

// A DAW resets a plug-in at moments of its own choosing (Ardour after every export) and then
// plays whatever silence comes before the music. The music must sound the same whatever that
// silence was: with CHIP between its ends the chip voice sums with the source at a phase that
// otherwise depends on how long the engine had been running (a steady tone's level moved by up
// to 10 dB).
namespace
{
using trillix::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int toneLength = 48000;

std::vector<float> renderAfterSilence(int silence)
{
    ProcessorHarness harness;
    harness.prepare(rate, blockSize); // the Init settings: CHIP half way
    std::vector<float> input(static_cast<size_t>(silence), 0.0f);
    const auto tone = trillix::test::sine(440.0, rate, toneLength, 0.5f);
    input.insert(input.end(), tone.begin(), tone.end());
    auto buffer = trillix::test::toBuffer(input, 2);
    harness.process(buffer);
    return {buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples()};
}

TEST(SilenceBeforeSound, TheSameToneSoundsTheSameWhateverSilencePrecededIt)
{
    const auto reference = renderAfterSilence(0);
    for (int silence : {1, 37, 64, 1000, 1024, 4096, 12345})
    {
        const auto output = renderAfterSilence(silence);
        for (int i = 0; i < silence; ++i)
            ASSERT_EQ(output[static_cast<size_t>(i)], 0.0f) << "silence in must be silence out, sample " << i;
        // Same samples, shifted by the silence: the engine's arithmetic is the same from the first
        // sound on, so nothing but identical values is expected.
        int differing = 0;
        for (int i = 0; i < toneLength; ++i)
            differing +=
                output[static_cast<size_t>(silence + i)] != reference[static_cast<size_t>(i)] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "after " << silence << " samples of silence";
    }
}

TEST(SilenceBeforeSound, APrepareStartsTheWaitForSoundAgain)
{
    // A host resetting between two passes (deactivate, activate) gets the same pass twice, even
    // when the silence before the second differs from the first.
    ProcessorHarness harness;
    harness.prepare(rate, blockSize);
    const auto tone = trillix::test::sine(440.0, rate, toneLength, 0.5f);
    auto first = trillix::test::toBuffer(tone, 2);
    harness.process(first);

    harness.prepare(rate, blockSize);
    std::vector<float> delayed(700, 0.0f);
    delayed.insert(delayed.end(), tone.begin(), tone.end());
    auto second = trillix::test::toBuffer(delayed, 2);
    harness.process(second);

    int differing = 0;
    for (int i = 0; i < toneLength; ++i)
        differing += second.getSample(0, 700 + i) != first.getSample(0, i) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}
} // namespace
