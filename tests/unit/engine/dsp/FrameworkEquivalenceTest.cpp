// The engine's inline filters, envelopes, limiter and delay rings stand in for the framework's
// DSP classes in the per-sample loops. They must sound exactly the same: each is run here side
// by side with the framework's class on the same signal, and every sample must be identical.
#include "engine/dsp/Compressor.h"
#include "engine/dsp/DelayRing.h"
#include "engine/dsp/FirstOrderTpt.h"
#include "engine/dsp/StateVariableTpt.h"
#include "support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Both sides call snapToZero after every subBlock samples, and the framework classes are prepared
// with this size as their largest block. The two sides must snap at the same samples, or their
// states drift apart.
constexpr int subBlock = 64;
// Every test signal has this length, one second at 48 kHz.
constexpr int length = 48000;

// White noise with a loud swell in the middle, so envelopes attack and release and the
// limiter works above its threshold; then near-silence, where states snap to zero.
std::vector<float> testSignal(unsigned seed)
{
    // Each seed gives different noise. Feeding two channels from different seeds means a processor
    // that mixed state across channels would stop matching.
    auto signal = trillix::test::whiteNoise(length, 0.3f, seed);
    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        // The swell is sin(pi·i/length): 0 at both ends and 1 in the middle. So the gain factor
        // rises from 0.2 to 3.2 and falls back.
        const auto swell = std::sin(juce::MathConstants<double>::pi * static_cast<double>(i) / length);
        signal[i] *= static_cast<float>(0.2 + 3.0 * swell * swell);
        // From just past three quarters of the signal, samples are scaled down by a further 1e-9.
        if (i > signal.size() * 3 / 4)
            signal[i] *= 1.0e-9f;
    }
    return signal;
}

juce::dsp::ProcessSpec spec(double rate, int channels)
{
    // The channel count passed here has to cover every channel the test drives, because the
    // framework classes keep their state per channel.
    return {rate, static_cast<juce::uint32>(subBlock), static_cast<juce::uint32>(channels)};
}

TEST(FrameworkEquivalence, StateVariableFilterMatchesSampleForSample)
{
    using Response = tova::StateVariableTpt::Response;
    using FrameworkType = juce::dsp::StateVariableTPTFilterType;
    struct Case
    {
        double rate;
        float cutoff;
        float resonance;
        Response response;
    };
    // The cutoffs run from 100 Hz to 9440 Hz at four host rates. Resonance 1/√2 gives the flat
    // Butterworth shape, and 2.5 at 22050 Hz tests a peaked response with a low Nyquist frequency.
    const Case cases[]{{48000.0, 9440.0f, 0.70710677f, Response::lowpass},
                       {44100.0, 100.0f, 0.70710677f, Response::highpass},
                       {96000.0, 4000.0f, 0.70710677f, Response::highpass},
                       {22050.0, 3000.0f, 2.5f, Response::lowpass}};

    for (const auto& c : cases)
    {
        tova::StateVariableTpt ours;
        ours.setResponse(c.response);
        ours.setResonance(c.resonance);
        ours.setCutoffFrequency(c.cutoff);
        ours.prepare(c.rate);
        juce::dsp::StateVariableTPTFilter<float> theirs;
        theirs.setType(c.response == Response::lowpass ? FrameworkType::lowpass : FrameworkType::highpass);
        theirs.setResonance(c.resonance);
        theirs.setCutoffFrequency(c.cutoff);
        theirs.prepare(spec(c.rate, 1));

        const auto signal = testSignal(7);
        for (int i = 0; i < length; ++i)
        {
            // ASSERT_EQ compares floats exactly, so both filters must do the same arithmetic in
            // the same order. The first mismatch ends the case.
            ASSERT_EQ(ours.processSample(signal[static_cast<std::size_t>(i)]),
                      theirs.processSample(0, signal[static_cast<std::size_t>(i)]))
                << "sample " << i << " at " << c.cutoff << " Hz";
            // This fires after samples 63, 127 and so on, the last sample of each sub-block.
            if ((i + 1) % subBlock == 0)
            {
                ours.snapToZero();
                theirs.snapToZero();
            }
        }
    }
}

TEST(FrameworkEquivalence, FirstOrderHighPassMatchesOnBothChannels)
{
    for (const auto rate : {44100.0, 48000.0, 96000.0})
    {
        tova::FirstOrderTpt ours;
        ours.setCutoffFrequency(5.0f);
        ours.prepare(rate);
        juce::dsp::FirstOrderTPTFilter<float> theirs;
        theirs.setType(juce::dsp::FirstOrderTPTFilterType::highpass);
        theirs.setCutoffFrequency(5.0f);
        theirs.prepare(spec(rate, 2));

        // Left and right get different noise, so each channel index must keep its own filter state
        // for the outputs to agree.
        const auto left = testSignal(1);
        const auto right = testSignal(2);
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ(ours.highpass(0, left[i]), theirs.processSample(0, left[i])) << i;
            ASSERT_EQ(ours.highpass(1, right[i]), theirs.processSample(1, right[i])) << i;
            if ((i + 1) % subBlock == 0)
            {
                ours.snapToZero();
                theirs.snapToZero();
            }
        }
    }
}

TEST(FrameworkEquivalence, BallisticsMatchInPeakAndRmsModes)
{
    struct Case
    {
        tova::Ballistics::Level level;
        float attackMs;
        float releaseMs;
    };
    // The RMS cases use odd millisecond values. The peak cases include a 0.001 ms attack and a
    // zero attack, so both sides must treat a vanishing attack time the same way.
    const Case cases[]{{tova::Ballistics::Level::rms, 31.4159279f, 314.159271f},
                       {tova::Ballistics::Level::rms, 376.991119f, 376.991119f},
                       {tova::Ballistics::Level::peak, 0.001f, 60.0f},
                       {tova::Ballistics::Level::peak, 0.0f, 5.0f}};

    for (const auto& c : cases)
    {
        tova::Ballistics ours;
        ours.setLevel(c.level);
        ours.setAttackTime(c.attackMs);
        ours.setReleaseTime(c.releaseMs);
        ours.prepare(48000.0);
        juce::dsp::BallisticsFilter<float> theirs;
        theirs.setLevelCalculationType(c.level == tova::Ballistics::Level::rms
                                           ? juce::dsp::BallisticsFilterLevelCalculationType::RMS
                                           : juce::dsp::BallisticsFilterLevelCalculationType::peak);
        theirs.setAttackTime(c.attackMs);
        theirs.setReleaseTime(c.releaseMs);
        theirs.prepare(spec(48000.0, 1));

        const auto signal = testSignal(3);
        for (std::size_t i = 0; i < signal.size(); ++i)
        {
            ASSERT_EQ(ours.processSample(0, signal[i]), theirs.processSample(0, signal[i]))
                << "sample " << i << " attack " << c.attackMs;
            if ((i + 1) % subBlock == 0)
            {
                ours.snapToZero();
                theirs.snapToZero();
            }
        }
    }
}

TEST(FrameworkEquivalence, CompressorMatchesAboveAndBelowItsThreshold)
{
    // A threshold of -1.5 dB with a ratio of 1000 and a 0.001 ms attack drives the compressor as a
    // near-instant limiter.
    tova::Compressor ours;
    ours.setThreshold(-1.5f);
    ours.setRatio(1000.0f);
    ours.setAttack(0.001f);
    ours.setRelease(60.0f);
    ours.prepare(48000.0);
    juce::dsp::Compressor<float> theirs;
    theirs.setThreshold(-1.5f);
    theirs.setRatio(1000.0f);
    theirs.setAttack(0.001f);
    theirs.setRelease(60.0f);
    theirs.prepare(spec(48000.0, 2));

    const auto signal = testSignal(4);
    int limited = 0;
    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        const auto left = ours.processSample(0, signal[i]);
        ASSERT_EQ(left, theirs.processSample(0, signal[i])) << i;
        // Channel 1 gets the inverted signal at half level, so its envelope differs from channel
        // 0's and any state shared between the two would break the match.
        ASSERT_EQ(ours.processSample(1, -0.5f * signal[i]), theirs.processSample(1, -0.5f * signal[i])) << i;
        // Counts the samples that came out smaller in magnitude than they went in.
        limited += std::abs(left) < std::abs(signal[i]) ? 1 : 0;
    }
    EXPECT_GT(limited, 1000); // the signal really went over the threshold
}

// The engine's dry alignment: both channels pushed, a look-ahead tap read without stepping,
// then the full delay popped.
TEST(FrameworkEquivalence, WholeSampleDelayMatchesTapsAndFullDelay)
{
    // latency is the full dry delay, and lead is a tap 264 samples newer. The capacity of latency
    // + 8 leaves room above the longest delay read.
    constexpr int latency = 2880;
    constexpr int lead = 2616;
    tova::DelayRing ours;
    ours.prepare(2, latency + 8);
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> theirs;
    theirs.prepare(spec(48000.0, 2));
    theirs.setMaximumDelayInSamples(latency + 8);

    const auto left = testSignal(5);
    const auto right = testSignal(6);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        ours.push(0, left[i]);
        ours.push(1, right[i]);
        theirs.pushSample(0, left[i]);
        theirs.pushSample(1, right[i]);
        for (int channel = 0; channel < 2; ++channel)
        {
            // peek must equal popSample with the read pointer left in place, so the pop that
            // follows on the same channel starts from the same position.
            ASSERT_EQ(ours.peek(channel, lead), theirs.popSample(channel, lead, false)) << i;
            // pop then advances, like popSample with true. On each channel the order is push,
            // peek, then pop.
            ASSERT_EQ(ours.pop(channel, latency), theirs.popSample(channel, latency, true)) << i;
        }
    }
}

// The engine's echo: a sub-block of reads at a gliding fractional delay, then its writes.
TEST(FrameworkEquivalence, InterpolatedDelayMatchesWhileTheDelayGlides)
{
    // The delay glides from 18000 to about 18000 + 0.37 × 48000 ≈ 35760 samples, well inside this
    // capacity.
    constexpr int capacity = 96072;
    tova::DelayRing ours;
    ours.prepare(1, capacity);
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> theirs;
    theirs.prepare(spec(48000.0, 1));
    theirs.setMaximumDelayInSamples(capacity);

    const auto signal = testSignal(8);
    double delay = 18000.0;
    for (std::size_t start = 0; start + subBlock <= signal.size(); start += subBlock)
    {
        // Every read of a sub-block comes before its writes, so a read only sees samples pushed in
        // earlier sub-blocks. Both sides must keep this order.
        for (int i = 0; i < subBlock; ++i)
        {
            delay += 0.37; // a glide that keeps the fraction moving
            const auto d = static_cast<float>(delay);
            // The framework holds the delay as state set through setDelay, while ours takes it as
            // an argument. Setting it just before each pop keeps both reading at the same
            // fractional position.
            theirs.setDelay(d);
            ASSERT_EQ(ours.popInterpolated(0, d), theirs.popSample(0)) << start + static_cast<std::size_t>(i);
        }
        for (std::size_t i = start; i < start + subBlock; ++i)
        {
            ours.push(0, signal[i]);
            theirs.pushSample(0, signal[i]);
        }
    }
}
} // namespace
