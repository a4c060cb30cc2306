#include "engine/pitch/SignalConditioner.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using tova::SignalConditioner;

constexpr double sampleRate = 48000.0;

struct Conditioned
{
    std::vector<float> out;
    std::vector<bool> open;

    int firstOpen(int from = 0) const { return find(from, true); }
    int firstClosed(int from = 0) const { return find(from, false); }

    int find(int from, bool state) const
    {
        for (auto i = static_cast<std::size_t>(from); i < open.size(); ++i)
            if (open[i] == state)
                return static_cast<int>(i);
        return -1;
    }
};

Conditioned condition(const std::vector<float>& input)
{
    SignalConditioner conditioner({}, 60.0f, 1400.0f, static_cast<float>(sampleRate));
    Conditioned result;
    for (const auto x : input)
    {
        result.out.push_back(conditioner(x));
        result.open.push_back(conditioner.gateOpen());
    }
    return result;
}

TEST(SignalConditioner, GateOpensWithinHalfAMillisecondOfANote)
{
    const int silence = 4800;
    const auto result = condition(trillix::test::toneBurst(440.0, sampleRate, silence, 9600, 0));
    EXPECT_EQ(result.firstOpen(), result.firstOpen(silence)) << "opened during the silence";
    ASSERT_GE(result.firstOpen(silence), silence);
    EXPECT_LE(result.firstOpen(silence) - silence, 24); // 0.5 ms
    for (int i = 0; i < silence; ++i)
        ASSERT_EQ(result.out[static_cast<std::size_t>(i)], 0.0f);
}

TEST(SignalConditioner, GateClosesAfterTheNoteAndTheOutputFadesOut)
{
    const int silence = 4800, toneLength = 9600;
    const int end = silence + toneLength;
    const auto result = condition(trillix::test::toneBurst(440.0, sampleRate, silence, toneLength, 9600));

    ASSERT_GE(result.firstOpen(silence), 0);
    EXPECT_EQ(result.firstClosed(result.firstOpen(silence)), result.firstClosed(end - 1))
        << "closed within the note";
    // The envelope holds the peak of the last two to three 10 ms segments, and the high-pass
    // rings on for a while after the tone stops.
    const auto closed = result.firstClosed(end);
    EXPECT_GE(closed - end, 960);
    EXPECT_LE(closed - end, 2160);

    // Once shut, the gate fades the output with its 10 ms release (time constant 5 ms).
    const auto atClose = trillix::test::peak(result.out.data() + closed - 48, 48);
    const auto later = trillix::test::peak(result.out.data() + closed + 720, 48);
    EXPECT_LT(later, atClose * 0.06f);
    EXPECT_LT(trillix::test::peak(result.out.data() + closed + 2400, 2400), 1e-6f);
}

// A note that swells in never rises fast enough to open the gate by its rise; it opens once
// the envelope reaches -30 dB. The smoother passes 440 Hz at about -2.9 dB (two one-pole
// stages with their corner near 700 Hz), so that is when the input reaches about -27 dB. A
// fade that stays under that level keeps the gate shut.
TEST(SignalConditioner, SlowFadeInOpensTheGateOnceItIsLoud)
{
    struct Case
    {
        float finalLevel;
        bool opens;
    };
    for (const auto& c : {Case{0.5f, true}, Case{0.025f, false}})
    {
        auto signal = trillix::test::sine(440.0, sampleRate, 96000, c.finalLevel);
        const auto rampAt = [&signal, &c](int i)
        { return c.finalLevel * static_cast<float>(i) / static_cast<float>(signal.size()); };
        for (std::size_t i = 0; i < signal.size(); ++i)
            signal[i] *= static_cast<float>(i) / static_cast<float>(signal.size());
        const auto result = condition(signal);
        const auto opened = result.firstOpen();
        if (!c.opens)
        {
            EXPECT_EQ(opened, -1) << c.finalLevel;
            EXPECT_EQ(trillix::test::peak(result.out.data(), static_cast<int>(result.out.size())), 0.0f);
            continue;
        }
        ASSERT_GE(opened, 0) << c.finalLevel;
        const auto levelDb = 20.0f * std::log10(rampAt(opened));
        EXPECT_GT(levelDb, -30.0f);
        EXPECT_LT(levelDb, -25.0f);
        EXPECT_GT(trillix::test::peak(result.out.data() + opened + 4800, 4800), 0.1f) << "the note passes";
    }
}

TEST(SignalConditioner, CompressorEvensOutLevelsAboveItsThreshold)
{
    // Steady output level of a 100 Hz tone at each input level, in dB. A loud attack opens
    // the gate first; quiet tones keep it open without being able to open it.
    const auto steadyLevel = [](float dBFS)
    {
        auto signal = trillix::test::toneBurst(440.0, sampleRate, 480, 960, 0);
        const auto tone = trillix::test::sine(100.0, sampleRate, 48000, std::pow(10.0f, dBFS / 20.0f));
        signal.insert(signal.end(), tone.begin(), tone.end());
        const auto result = condition(signal);
        // The last 200 ms of the tone, well after the attack.
        const auto window = static_cast<int>(0.2 * sampleRate);
        const auto* end = result.out.data() + result.out.size();
        return 20.0 * std::log10(static_cast<double>(trillix::test::peak(end - window, window)));
    };
    // Below -27 dB the level passes with the make-up gain only; above it the slope is 1/6.
    EXPECT_NEAR(steadyLevel(-32.0f) - steadyLevel(-40.0f), 8.0, 0.3);
    EXPECT_NEAR(steadyLevel(-12.0f) - steadyLevel(-20.0f), 8.0 / 6.0, 0.3);
    // Clipped at -10 dB after the high-pass: louder input changes nothing.
    EXPECT_NEAR(steadyLevel(-1.0f) - steadyLevel(-6.0f), 0.0, 0.3);
}
} // namespace
