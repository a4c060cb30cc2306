/*
 * Tests drive a Carrier as a voice would: prepare it at a sample rate, call update with a tracked
 * pitch, a waveform kind and an octave shift, then render blocks and check frequency(), isVoiced()
 * and the samples. Each case builds a fresh carrier through preparedCarrier, so no state carries
 * over between cases.
 */
#include "engine/voice/Carrier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using tova::Carrier;
using tova::CarrierContext;
using tova::CarrierKind;

Carrier preparedCarrier(double sampleRate)
{
    Carrier carrier;
    carrier.prepare(sampleRate);
    return carrier;
}

std::vector<float> render(Carrier& carrier, int n)
{
    std::vector<float> out(static_cast<std::size_t>(n));
    carrier.render(out.data(), n);
    return out;
}

TEST(Carrier, OctaveShiftAndLimits)
{
    struct Case
    {
        float hz;
        int shift;
        double sampleRate, expected;
    };
    // The expected values show the limits: shifts of 3 and -7 move only one octave, 12000 Hz
    // doubled stops at 19200 Hz (0.4 of 48 kHz, as 17640 Hz is 0.4 of 44.1 kHz), and 5 Hz halved
    // is raised to 8 Hz.
    for (const auto& c : {Case{440.0f, 1, 48000.0, 880.0}, Case{60.0f, -1, 48000.0, 30.0},
                          Case{12000.0f, 1, 48000.0, 19200.0}, Case{5.0f, -1, 48000.0, 8.0},
                          Case{220.0f, 3, 48000.0, 440.0}, Case{220.0f, -7, 48000.0, 110.0},
                          Case{220.0f, 0, 44100.0, 220.0}, Case{30000.0f, 0, 44100.0, 17640.0}})
    {
        auto carrier = preparedCarrier(c.sampleRate);
        carrier.update(CarrierContext{c.hz}, CarrierKind::square, c.shift);
        EXPECT_DOUBLE_EQ(carrier.frequency(), c.expected) << c.hz << " Hz, shift " << c.shift;
        EXPECT_TRUE(carrier.isVoiced());
    }
}

TEST(Carrier, StartsSilentAt220Hz)
{
    auto carrier = preparedCarrier(48000.0);
    EXPECT_DOUBLE_EQ(carrier.frequency(), 220.0);
    EXPECT_FALSE(carrier.isVoiced());
    for (const auto v : render(carrier, 512))
        ASSERT_EQ(v, 0.0f);
}

TEST(Carrier, NoPitchFadesOutOver10msAndHoldsTheLastNote)
{
    // Zero, negative, NaN and infinite pitches all count as no pitch.
    for (const float noPitch :
         {0.0f, -50.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        auto carrier = preparedCarrier(48000.0);
        carrier.update({1000.0f}, CarrierKind::square, 0);

        // The voicing gate rises linearly over 480 samples; the square itself is +-1 away from
        // its edges, so the magnitude shows the gate.
        const auto rise = render(carrier, 480);
        // Sample i carries a gate of (i + 1) / 480, so sample 12 reads 13/480 and sample 250 reads
        // 251/480.
        EXPECT_NEAR(std::abs(rise[12]), 13.0f / 480.0f, 1e-4f);
        EXPECT_NEAR(std::abs(rise[250]), 251.0f / 480.0f, 1e-4f);
        const auto full = render(carrier, 48);
        EXPECT_EQ(std::abs(full[10]), 1.0f);

        carrier.update({noPitch}, CarrierKind::square, 0);
        EXPECT_FALSE(carrier.isVoiced()) << noPitch;
        EXPECT_DOUBLE_EQ(carrier.frequency(), 1000.0) << "the fade holds the pitch";
        const auto fall = render(carrier, 480);
        // The fall mirrors the rise: after 13 steps down the gate is 1 - 13/480 = 467/480, and it
        // reaches zero on the 480th sample.
        EXPECT_NEAR(std::abs(fall[12]), 467.0f / 480.0f, 0.01f);
        EXPECT_EQ(fall[479], 0.0f);
        for (const auto v : render(carrier, 480))
            ASSERT_EQ(v, 0.0f) << noPitch;
    }
}

TEST(Carrier, PitchJumpsWithoutGlide)
{
    auto carrier = preparedCarrier(48000.0);
    carrier.update({1000.0f}, CarrierKind::square, 0);
    render(carrier, 960);
    carrier.update({2000.0f}, CarrierKind::square, 0);
    EXPECT_DOUBLE_EQ(carrier.frequency(), 2000.0);

    // From the very next sample a full period of 2 kHz takes 24 samples: count sign changes.
    const auto out = render(carrier, 240);
    int changes = 0;
    for (std::size_t i = 1; i < out.size(); ++i)
        changes += (out[i] > 0.0f) != (out[i - 1] > 0.0f) ? 1 : 0;
    // Ten periods in 240 samples give two sign changes each, 20 in all; the tolerance covers where
    // the first period begins.
    EXPECT_NEAR(changes, 20, 1);
}
} // namespace
