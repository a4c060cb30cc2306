#include "effects/DuskNoise.h"
#include "support/Signals.h"
#include "support/Units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using trillix::test::makeUnit;
using trillix::test::Stereo;

using fennick::units::fx_DuskNoise::DuskNoise;

constexpr double rate = 48000.0;
constexpr int length = 48000;

std::vector<double> noise(float freqValue, float toneValue, const char* role = "noise.floor")
{
    const auto unit =
        makeUnit("DuskNoise", role, rate,
                 {{DuskNoise::freq, freqValue}, {DuskNoise::tone, toneValue}, {DuskNoise::output, 1.0f}});
    auto signal = Stereo<double>::silence(length);
    trillix::test::processInBlocks(*unit, signal, 512);
    return signal.left;
}

std::vector<double> convolve(const std::vector<double>& signal, const std::vector<double>& taps)
{
    std::vector<double> out(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        for (std::size_t k = 0; k < taps.size() && k <= i; ++k)
            out[i] += taps[k] * signal[i - k];
    return out;
}

// Where the noise's power sits, in hertz: the power-weighted mean frequency.
double centroid(const std::vector<double>& signal)
{
    const std::vector<double> stretch(signal.begin() + 16384, signal.begin() + 16384 + 4096);
    double weighted = 0.0;
    double total = 0.0;
    for (double f = 50.0; f < 20000.0; f *= 1.1)
    {
        const auto power = std::norm(trillix::test::responseAt(stretch, f, rate)) * f; // per octave
        weighted += power * f;
        total += power;
    }
    return weighted / total;
}

TEST(DuskNoise, TheInputOnlyMattersForTheDryWetBlend)
{
    auto run = [](const std::vector<float>& input)
    {
        const auto unit =
            makeUnit("DuskNoise", "noise.floor", rate, {{DuskNoise::freq, 0.2f}, {DuskNoise::tone, 0.3f}});
        auto signal = Stereo<float>::of(input);
        trillix::test::processInBlocks(*unit, signal, 256);
        return signal;
    };
    const auto fromSilence = run(std::vector<float>(8192, 0.0f));
    const auto fromSine = run(trillix::test::sine(1000.0, rate, 8192, 1.0f));
    EXPECT_EQ(fromSilence.left, fromSine.left);
    EXPECT_EQ(fromSilence.right, fromSine.right);
}

TEST(DuskNoise, SmoothingPassesFollowFreq)
{
    // Tone 0 gives the raw averaged noise and Tone 1 the smoothed one, from the same draws.
    // The smoothing is floor(F) or floor(F) + 1 passes of an averaging filter, F = 9 Freq + 1.
    struct Case
    {
        float freqValue;
        std::vector<double> taps;
        int passes;
        double blend; // of the last pass against the one before
    };
    const std::vector<Case> cases{
        {0.0f, {0.5, 0.5}, 1, 1.0},
        {0.2f, {1.0 / 2.32, 1.0 / 2.32, 0.32 / 2.32}, 3, 0.8}, // the engine's noise floor
        {1.0f, std::vector<double>(9, 0.1), 10, 1.0},
    };
    for (const auto& c : cases)
    {
        const auto raw = noise(c.freqValue, 0.0f);
        const auto smoothed = noise(c.freqValue, 1.0f);

        auto before = raw;
        auto last = convolve(raw, c.taps);
        for (int pass = 1; pass < c.passes; ++pass)
        {
            before = last;
            last = convolve(last, c.taps);
        }
        for (std::size_t i = 0; i < raw.size(); i += 97)
            ASSERT_NEAR(smoothed[i], (1.0 - c.blend) * before[i] + c.blend * last[i], 1e-7)
                << "Freq " << c.freqValue << " sample " << i;
    }
}

TEST(DuskNoise, HigherFreqIsDarkerAtAboutTheSameRawLevel)
{
    double previousCentroid = 1e9;
    // Up to Freq 0.4 (windows of 2 to 524 draws); longer windows change too slowly for a
    // one-second measurement.
    for (const auto freqValue : {0.0f, 0.1f, 0.2f, 0.4f})
    {
        const auto dark = noise(freqValue, 1.0f);
        const auto c = centroid(dark);
        EXPECT_LT(c, 0.7 * previousCentroid) << freqValue;
        previousCentroid = c;

        // The raw noise is scaled by one over the root of the window, so its level hardly
        // depends on the window length: about 0.29 of the uniform draws, at Output's 0.5.
        const auto raw = noise(freqValue, 0.0f);
        const std::vector<float> settled(raw.begin() + 16384, raw.end());
        EXPECT_NEAR(trillix::test::rms(settled.data(), static_cast<int>(settled.size())), 0.5 * 0.289, 0.05)
            << freqValue;
    }
}

TEST(DuskNoise, CalibrationInstanceHasItsOwnNoise)
{
    EXPECT_EQ(noise(0.2f, 0.3f, "noise.floor"), noise(0.2f, 0.3f, "noise.floor"));
    EXPECT_NE(noise(0.2f, 0.3f, "noise.floor"), noise(0.2f, 0.3f, "noise.floor.calibration"));
}
TEST(DuskNoise, FreqOutsideItsRangeActsAsTheNearestEnd)
{
    // Beyond 1 the window would outgrow its table; below 0 no smoothing pass would run.
    EXPECT_EQ(noise(1.5f, 0.5f), noise(1.0f, 0.5f));
    EXPECT_EQ(noise(-0.5f, 0.5f), noise(0.0f, 0.5f));
}

TEST(DuskNoise, TheNoiseIsTheSameWhateverTheHostBlockLength)
{
    // The unit works through a block in pieces, each smoothing pass running across a piece with
    // its history rows in front: blocks shorter than the rows, one frame longer than a piece and
    // much longer than a piece must all carry the rows and the window over exactly, also when
    // Freq moves and the averaging filter gains or loses taps (2 taps at Freq 0, 3 at 0.2, 6 at
    // 0.6, 9 at 1) halfway through.
    struct Move
    {
        float from, to;
    };
    for (const auto move : {Move{0.0f, 1.0f}, Move{0.2f, 0.6f}, Move{1.0f, 0.2f}})
    {
        auto render = [move](int blockLength)
        {
            const auto unit = makeUnit("DuskNoise", "noise.floor", rate,
                                       {{DuskNoise::freq, move.from}, {DuskNoise::tone, 0.7f}});
            auto before = Stereo<float>::silence(3000);
            trillix::test::processInBlocks(*unit, before, blockLength);
            unit->setParameter(DuskNoise::freq, move.to);
            auto after = Stereo<float>::silence(3000);
            trillix::test::processInBlocks(*unit, after, blockLength);
            return std::vector<std::vector<float>>{before.left, before.right, after.left, after.right};
        };
        const auto reference = render(1);
        for (const auto blockLength : {3, 64, 65, 511, 4096})
            EXPECT_EQ(render(blockLength), reference)
                << "Freq " << move.from << " then " << move.to << ", blocks of " << blockLength;
    }
}
} // namespace
