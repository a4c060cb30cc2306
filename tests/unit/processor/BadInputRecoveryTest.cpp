#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// One block of garbage from the host (an upstream plug-in gone wrong, uninitialised memory)
// must not change how the plug-in sounds for longer than a short while.
namespace
{
using trillix::test::ProcessorHarness;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int burstStart = 86 * blockSize; // about 1.0 s into the phrase
constexpr int length = static_cast<int>(7.0 * sampleRate);
// How long after the bad block the plug-in may sound different. Its memories outlast the
// block: the echo repeats what it heard (each repeat 10.5 dB down) and the level follower's
// long-term average forgets over seconds.
constexpr double recoverySeconds = 3.0;
// "Sounding normal" after that: the level of the whole rest of the phrase within 2 dB of the
// clean run's, and no 100 ms of it more than 6 dB away. Two runs whose inputs differ at all, even
// by a dropout of one block (the NaN case), never again match sample for sample: the pitch
// tracker takes some later note onsets a few milliseconds apart, and the echo and the crushers
// carry that on, which moves single windows by several dB and whole seconds by one or two either
// way, for as long as the phrase goes on. The faults this guards against were silence for good
// and a level 9 dB too high for seconds.
constexpr double windowToleranceDb = 6.0;
constexpr double restToleranceDb = 2.0;

struct Burst
{
    const char* name;
    float first;  // even samples
    float second; // odd samples
};

const float nan = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();
const float largest = std::numeric_limits<float>::max();
const float denormal = std::numeric_limits<float>::denorm_min() * 1000.0f;

std::vector<float> render(const std::vector<float>& input, float chip)
{
    ProcessorHarness harness;
    harness.prepare(sampleRate, blockSize);
    harness.set("chip", chip);
    auto buffer = trillix::test::toBuffer(input, 2);
    harness.process(buffer);
    return {buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples()};
}

double windowDb(const std::vector<float>& samples, int start, int n)
{
    return 20.0 * std::log10(std::max(trillix::test::rms(samples.data() + start, n), 1.0e-9));
}

// Each of the two layers CHIP blends is judged alone: the crushed source (CHIP 0) and the chip
// voice (CHIP 100 %) hold every memory the engine has, and the blend itself holds none. Blended,
// the two are the same pitch, so their sum's level depends on the voice's phase against the
// source: a note the voice takes up a few milliseconds apart can add or cancel by 10 dB for as
// long as the note is held, in a run with a bad block as in one without.
class BadInputRecovery : public testing::TestWithParam<float>
{
};

TEST_P(BadInputRecovery, TheSoundComesBackShortlyAfterAnyBadBlock)
{
    const auto chip = GetParam();
    const auto phrase = trillix::test::sungPhrase(sampleRate, length, 0.5f);
    const auto clean = render(phrase, chip);

    for (const auto& burst :
         {Burst{"alternating 1e30 and -3e38", 1.0e30f, -3.0e38f},
          Burst{"the float maximum", largest, largest}, Burst{"1e20", 1.0e20f, 1.0e20f},
          Burst{"1e6", 1.0e6f, -1.0e6f}, Burst{"100", 100.0f, -100.0f}, Burst{"NaN", nan, nan},
          Burst{"infinities", infinity, -infinity}, Burst{"NaN and the float maximum", nan, -largest},
          Burst{"denormals", denormal, -denormal}, Burst{"full-scale square", 1.0f, -1.0f}})
    {
        auto input = phrase;
        for (int i = 0; i < blockSize; ++i)
            input[static_cast<size_t>(burstStart + i)] = i % 2 == 0 ? burst.first : burst.second;
        const auto output = render(input, chip);

        for (size_t i = 0; i < output.size(); ++i)
            ASSERT_TRUE(std::isfinite(output[i]) && std::abs(output[i]) <= 1.0f)
                << burst.name << ": sample " << i << " is " << output[i];

        // From the recovery time on, 100 ms at a time and over the whole rest of the phrase.
        const auto from = burstStart + blockSize + static_cast<int>(recoverySeconds * sampleRate);
        const auto window = static_cast<int>(0.1 * sampleRate);
        for (int start = from; start + window <= length; start += window)
        {
            const auto expected = windowDb(clean, start, window);
            if (expected < -50.0)
                continue; // a pause in the phrase
            ASSERT_NEAR(windowDb(output, start, window), expected, windowToleranceDb)
                << burst.name << ", " << static_cast<double>(start) / sampleRate << " s";
        }
        EXPECT_NEAR(windowDb(output, from, length - from), windowDb(clean, from, length - from),
                    restToleranceDb)
            << burst.name;
    }
}

INSTANTIATE_TEST_SUITE_P(CrushedSourceAndChipVoice, BadInputRecovery, testing::Values(0.0f, 1.0f));
} // namespace
