#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// A DAW resets a plug-in at moments of its own choosing (Ardour around every export) and then
// plays whatever silence comes before the music. The music must sound the same whatever that
// silence was: with CHIP between its ends the chip voice sums with the source at a phase that
// otherwise depends on how long the engine had been running (a steady tone's level moved by up
// to 10 dB from one export to the next).
namespace
{
using trillix::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr int toneLength = 48000;

struct Playback
{
    bool live;
    int blockSize;
};

std::vector<float> renderAfterSilence(const Playback& playback, int silence, const std::vector<float>& sound)
{
    ProcessorHarness harness;
    harness.prepare(rate, playback.blockSize); // the Init settings: CHIP half way, the echo on
    harness.set("live", playback.live ? 1.0f : 0.0f);
    std::vector<float> input(static_cast<size_t>(silence), 0.0f);
    input.insert(input.end(), sound.begin(), sound.end());
    auto buffer = trillix::test::toBuffer(input, 2);
    harness.process(buffer);
    return {buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples()};
}

TEST(SilenceBeforeSound, TheSameToneSoundsTheSameWhateverSilencePrecededIt)
{
    const auto tone = trillix::test::sine(440.0, rate, toneLength, 0.5f);
    for (const auto& playback :
         {Playback{false, 512}, Playback{true, 512}, Playback{false, 100}, Playback{true, 7}})
    {
        const auto reference = renderAfterSilence(playback, 0, tone);
        for (int silence : {1, 16, 37, 64, 1000, 1024, 4096, 12345})
        {
            const auto output = renderAfterSilence(playback, silence, tone);
            for (int i = 0; i < silence; ++i)
                ASSERT_EQ(output[static_cast<size_t>(i)], 0.0f)
                    << "silence in must be silence out, sample " << i;
            // Same samples, shifted by the silence: the engine's arithmetic is the same from the
            // first sound on, so nothing but identical values is expected.
            int differing = 0;
            for (int i = 0; i < toneLength; ++i)
                differing +=
                    output[static_cast<size_t>(silence + i)] != reference[static_cast<size_t>(i)] ? 1 : 0;
            EXPECT_EQ(differing, 0) << "after " << silence << " samples of silence, LIVE " << playback.live
                                    << ", blocks of " << playback.blockSize;
        }
    }
}

TEST(SilenceBeforeSound, APrepareStartsTheWaitForSoundAgain)
{
    // A host resetting between two passes (deactivate, activate) gets the same pass twice, even
    // when the silence before the second differs from the first.
    ProcessorHarness harness;
    harness.prepare(rate, 512);
    const auto tone = trillix::test::sine(440.0, rate, toneLength, 0.5f);
    auto first = trillix::test::toBuffer(tone, 2);
    harness.process(first);

    harness.prepare(rate, 512);
    std::vector<float> delayed(700, 0.0f);
    delayed.insert(delayed.end(), tone.begin(), tone.end());
    auto second = trillix::test::toBuffer(delayed, 2);
    harness.process(second);

    int differing = 0;
    for (int i = 0; i < toneLength; ++i)
        differing += second.getSample(0, 700 + i) != first.getSample(0, i) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

TEST(SilenceBeforeSound, AClickThatStartsTheSoundIsKept)
{
    // The crusher holds one sample in every few; a one-sample click survives only on a hold. Its
    // first hold falls on the first sample it hears, so the first hit after a reset is never
    // stepped over. With LIVE on nothing delays the click on its way to the crusher; CHIP at 0
    // leaves the source alone, and the echo is off so that only the click itself is measured.
    for (float amplitude : {0.5f, -0.25f})
    {
        for (int silence : {0, 1, 64, 4800})
        {
            ProcessorHarness harness;
            harness.prepare(rate, 512);
            harness.set("live", 1.0f);
            harness.set("chip", 0.0f);
            harness.set("echo", 0.0f);
            std::vector<float> input(static_cast<size_t>(silence + 4800), 0.0f);
            input[static_cast<size_t>(silence)] = amplitude;
            auto buffer = trillix::test::toBuffer(input, 2);
            harness.process(buffer);

            float peak = 0.0f;
            for (int i = silence; i < silence + 480; ++i)
                peak = std::max(peak, std::abs(buffer.getSample(0, i)));
            // Held, then smoothed over the hold: at least a third of the click comes through. A
            // click stepped over leaves only the dither, 120 dB down.
            EXPECT_GT(peak, std::abs(amplitude) / 3.0f) << "click of " << amplitude << " after " << silence;
        }
    }
}
} // namespace
