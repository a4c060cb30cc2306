#include "effects/SlopeGate.h"
#include "support/Signals.h"
#include "support/Units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using trillix::test::makeUnit;
using trillix::test::Stereo;

using fennick::units::fx_SlopeGate::SlopeGate;

constexpr double rate = 48000.0;

Stereo<float> gate(const trillix::test::ParameterList& parameters, const std::vector<float>& input)
{
    const auto unit = makeUnit("SlopeGate", "gate", rate, parameters);
    auto signal = Stereo<float>::of(input);
    trillix::test::processInBlocks(*unit, signal, 64);
    return signal;
}

std::vector<float> concatenate(std::vector<float> first, const std::vector<float>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

double maxDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<double>(a[i]) - static_cast<double>(b[i])));
    return largest;
}

// The energy of the output at one frequency over a stretch, by correlation with a sine.
double levelAt(const std::vector<float>& signal, std::size_t from, std::size_t to, double frequency)
{
    double re = 0.0;
    double im = 0.0;
    for (auto i = from; i < to; ++i)
    {
        const auto phase = 2.0 * 3.14159265358979323846 * frequency * static_cast<double>(i) / rate;
        re += static_cast<double>(signal[i]) * std::cos(phase);
        im += static_cast<double>(signal[i]) * std::sin(phase);
    }
    return std::hypot(re, im) / static_cast<double>(to - from);
}

TEST(SlopeGate, PassesTheInputWhenOpenOrDry)
{
    // Threshold 0 counts every frame, even the near-zero replacement of silence, as signal;
    // Dry/Wet 0 passes the input whatever the gate does.
    const auto input =
        concatenate(trillix::test::sine(220.0, rate, 4800, 0.5f), std::vector<float>(4800, 0.0f));
    for (const auto& parameters :
         {trillix::test::ParameterList{
              {SlopeGate::thresh, 0.0f}, {SlopeGate::treble, 0.3f}, {SlopeGate::bass, 0.3f}},
          trillix::test::ParameterList{{SlopeGate::thresh, 0.0f}, {SlopeGate::attack, 1.0f}},
          trillix::test::ParameterList{{SlopeGate::thresh, 0.9f},
                                       {SlopeGate::treble, 0.0f},
                                       {SlopeGate::bass, 0.0f},
                                       {SlopeGate::dryWet, 0.0f}}})
    {
        const auto output = gate(parameters, input);
        EXPECT_LT(maxDifference(output.left, input), 1e-6) << parameters.front().second;
    }
}

TEST(SlopeGate, AQuietPassageFadesToExactSilence)
{
    // Under the threshold the cut-offs close in on each other; the quiet tone passes at first,
    // then the band narrows until nothing but the dither of a zero is left.
    const auto quiet = trillix::test::sine(220.0, rate, 5 * 48000, 0.008f);
    const auto input = concatenate(trillix::test::sine(220.0, rate, 9600, 0.8f), quiet);
    const auto output = gate({{SlopeGate::thresh, 0.1f},
                              {SlopeGate::treble, 0.3f},
                              {SlopeGate::bass, 0.3f},
                              {SlopeGate::attack, 0.0f},
                              {SlopeGate::dryWet, 1.0f}},
                             input);

    EXPECT_GT(trillix::test::peak(output.left.data() + 9600, 2400), 0.007f);
    EXPECT_LT(trillix::test::peak(output.left.data() + 9600 + 4 * 48000, 48000), 1e-7f);
}

TEST(SlopeGate, ASampleAtTheThresholdCountsAsBelowIt)
{
    // Thresh 0.5 puts the threshold at exactly 0.25.
    auto closedAfter = [](float level)
    {
        const auto output =
            gate({{SlopeGate::thresh, 0.5f}, {SlopeGate::treble, 0.3f}, {SlopeGate::bass, 0.3f}},
                 std::vector<float>(96000, level));
        return trillix::test::peak(output.left.data() + 90000, 6000) < 1e-6f;
    };
    EXPECT_TRUE(closedAfter(0.25f));
    EXPECT_FALSE(closedAfter(std::nextafter(0.25f, 1.0f)));
}

TEST(SlopeGate, TrebleAndBassSustainDecideWhichEndClosesFirst)
{
    // A loud passage opens the gate; a quiet two-tone passage under the threshold follows.
    // With the treble held (Treble 1), the bass cut-off rises and the low tone goes first;
    // with the bass held, the treble cut-off falls and the high tone goes first.
    constexpr double low = 150.0;
    constexpr double high = 6000.0;
    auto quiet = trillix::test::sine(low, rate, 48000, 0.05f);
    const auto bright = trillix::test::sine(high, rate, 48000, 0.05f);
    for (std::size_t i = 0; i < quiet.size(); ++i)
        quiet[i] += bright[i];
    const auto input = concatenate(trillix::test::sine(low, rate, 4800, 0.9f), quiet);

    // The bass cut-off rises within tens of milliseconds; the treble one first falls from its
    // open value for about 135 ms before it starts to cut.
    struct Case
    {
        float trebleValue;
        float bassValue;
        bool lowGoesFirst;
        std::size_t measureFrom;
    };
    for (const auto& c : {Case{1.0f, 0.5f, true, 2400}, Case{0.3f, 1.0f, false, 24000}})
    {
        const auto output = gate(
            {{SlopeGate::thresh, 0.4f}, {SlopeGate::treble, c.trebleValue}, {SlopeGate::bass, c.bassValue}},
            input);
        const auto from = 4800 + c.measureFrom;
        const auto to = from + 4800;
        const auto lowLeft = levelAt(output.left, from, to, low) / levelAt(input, from, to, low);
        const auto highLeft = levelAt(output.left, from, to, high) / levelAt(input, from, to, high);
        if (c.lowGoesFirst)
            EXPECT_LT(lowLeft, 0.5 * highLeft) << lowLeft << " " << highLeft;
        else
            EXPECT_LT(highLeft, 0.5 * lowLeft) << lowLeft << " " << highLeft;
    }
}
} // namespace
