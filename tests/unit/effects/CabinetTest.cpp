#include "effects/Cabinet.h"
#include "effects/CabinetTables.h"
#include "support/Signals.h"
#include "support/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
using trillix::test::makeUnit;
using trillix::test::Stereo;

using fennick::units::fx_Cabinet::Cabinet;

const std::vector<std::string> cabinetNames{"Stack", "Vintage", "Boutique", "Large", "Small", "Bass Rig"};

float modelFor(int cabinet)
{
    return (static_cast<float>(cabinet) + 0.5f) / 6.0f;
}

std::vector<double> render(const trillix::test::ParameterList& parameters, const std::vector<float>& input,
                           double sampleRate = 44100.0)
{
    const auto unit = makeUnit("Cabinet", "speaker", sampleRate, parameters);
    auto signal = Stereo<double>::of(input);
    trillix::test::processInBlocks(*unit, signal, 256);
    return signal.left;
}

// The magnitude of a cabinet's convolution in decibels, read from the unit's output. At full
// Drive with Room 0 the unit is linear for small signals and its loudness term is zero; the
// output is then the input plus a fixed network applied to (convolution - input). Rendering
// once more with a Model that selects no cabinet gives that network's part alone, so
// (cabinet - none) / (input - none) is the convolution at a fifth of its gain.
class CabinetResponses
{
public:
    CabinetResponses()
    {
        constexpr int length = 4096;
        constexpr int at = 16;
        const auto impulse = trillix::test::impulse(length, at, 0.01f);
        const trillix::test::ParameterList settings{{Cabinet::drive, 1.0f},
                                                    {Cabinet::room, 0.0f},
                                                    {Cabinet::body, 0.5f},
                                                    {Cabinet::angle, 0.0f},
                                                    {Cabinet::output, 1.0f}};
        auto with = [&](float modelValue)
        {
            auto parameters = settings;
            parameters.emplace_back(Cabinet::model, modelValue);
            return render(parameters, impulse);
        };
        const auto none = with(1.2f);
        std::vector<double> input(impulse.begin(), impulse.end());
        for (int cabinet = 0; cabinet < 6; ++cabinet)
        {
            const auto cab = with(modelFor(cabinet));
            std::vector<double> levels;
            for (const auto f : frequencies)
            {
                const auto wet =
                    trillix::test::responseAt(cab, f, rate) - trillix::test::responseAt(none, f, rate);
                const auto dry =
                    trillix::test::responseAt(input, f, rate) - trillix::test::responseAt(none, f, rate);
                levels.push_back(20.0 * std::log10(std::abs(wet / dry)));
            }
            decibels.push_back(levels);
        }
    }

    static constexpr double rate = 44100.0;
    // Log-spaced from 40 Hz to 16 kHz.
    const std::vector<double> frequencies = []
    {
        std::vector<double> f;
        for (int i = 0; i < 60; ++i)
            f.push_back(40.0 * std::pow(400.0, i / 59.0));
        return f;
    }();
    std::vector<std::vector<double>> decibels;

    double peak(int cabinet, double from, double to) const
    {
        double largest = -400.0;
        for (std::size_t i = 0; i < frequencies.size(); ++i)
            if (frequencies[i] >= from && frequencies[i] <= to)
                largest = std::max(largest, decibels[static_cast<std::size_t>(cabinet)][i]);
        return largest;
    }
};

TEST(Cabinet, TablesHaveTheirTapCountsAndTheSmallSpeakersGivenRows)
{
    using fennick::units::fx_Cabinet::cabinetModels;
    const std::array<int, 6> tapCounts{83, 84, 85, 87, 82, 81};
    for (std::size_t cabinet = 0; cabinet < 6; ++cabinet)
    {
        EXPECT_EQ(cabinetModels[cabinet].name, cabinetNames[cabinet]);
        EXPECT_EQ(cabinetModels[cabinet].tapCount, tapCounts[cabinet]);
    }

    struct Row
    {
        int tap;
        int sign;
        double base;
        double slope;
    };
    for (const auto& row : {Row{1, +1, 1.4213307061985523, -0.182709038131045},
                            Row{2, +1, 1.4720968617187382, -0.27954009590498585},
                            Row{3, +1, 1.3464801133126529, -0.4717834355630196},
                            Row{4, +1, 0.8213380403612458, -0.41060189990353935},
                            Row{5, +1, 0.21628057120466901, -0.26062442734317454},
                            Row{6, -1, 0.30306716082877883, 0.10067648425439185},
                            Row{7, -1, 0.69484313178531876, -0.096555748417022857},
                            Row{82, +1, 0.06080831637644498, -0.02909500789113911}})
    {
        const auto& tap = cabinetModels[4].taps[static_cast<std::size_t>(row.tap - 1)];
        EXPECT_EQ(tap.sign, row.sign) << row.tap;
        EXPECT_EQ(tap.base, row.base) << row.tap;
        EXPECT_EQ(tap.slope, row.slope) << row.tap;
    }
}

TEST(Cabinet, SixDistinctCabinetsThatRollOffLikeSpeakers)
{
    const CabinetResponses responses;
    for (int cabinet = 0; cabinet < 6; ++cabinet)
    {
        const auto& name = cabinetNames[static_cast<std::size_t>(cabinet)];
        const auto body = responses.peak(cabinet, 100.0, 6000.0);
        // Near a gain of one where the speaker speaks.
        EXPECT_NEAR(body, 0.0, 9.0) << name;
        // The cone breaks up: the top octaves are far under the body of the sound.
        EXPECT_LT(responses.peak(cabinet, 11000.0, 16000.0), body - 15.0) << name;
    }

    // Small and open or bright boxes have little low end; the big ones keep theirs.
    for (const auto& [cabinet, lowEndDrop] : std::map<int, double>{{1, 12.0}, {2, 12.0}, {4, 25.0}})
        EXPECT_LT(responses.peak(cabinet, 40.0, 60.0), responses.peak(cabinet, 100.0, 6000.0) - lowEndDrop)
            << cabinetNames[static_cast<std::size_t>(cabinet)];
    for (const auto cabinet : {3, 5})
        EXPECT_GT(responses.peak(cabinet, 40.0, 60.0), responses.peak(cabinet, 100.0, 6000.0) - 6.0)
            << cabinetNames[static_cast<std::size_t>(cabinet)];

    // Every pair differs clearly: at least 4 dB RMS across the band from 60 Hz to 12 kHz.
    for (std::size_t a = 0; a < 6; ++a)
        for (std::size_t b = a + 1; b < 6; ++b)
        {
            double sum = 0.0;
            int count = 0;
            for (std::size_t i = 0; i < responses.frequencies.size(); ++i)
                if (responses.frequencies[i] >= 60.0 && responses.frequencies[i] <= 12000.0)
                {
                    sum += std::pow(responses.decibels[a][i] - responses.decibels[b][i], 2.0);
                    ++count;
                }
            EXPECT_GT(std::sqrt(sum / count), 4.0) << cabinetNames[a] << " / " << cabinetNames[b];
        }
}

TEST(Cabinet, AboveTheWorkingRateFramesBetweenProcessedOnesAreInterpolated)
{
    struct Case
    {
        double sampleRate;
        int cycle;
    };
    for (const auto& c : {Case{96000.0, 2}, Case{132300.0, 3}, Case{176400.0, 4}, Case{48000.0, 1}})
    {
        const auto out =
            render({{Cabinet::model, 0.75f}}, trillix::test::whiteNoise(4000, 0.3f, 3), c.sampleRate);
        // Find the processed frames: from there, the frames of a cycle lie on a straight line.
        int aligned = 0;
        for (int offset = 0; offset < c.cycle; ++offset)
        {
            bool straight = true;
            for (std::size_t start = 400 + static_cast<std::size_t>(offset);
                 start + 4 < out.size() && straight; start += static_cast<std::size_t>(c.cycle))
                for (int j = 1; j < c.cycle; ++j)
                {
                    const auto from = out[start];
                    const auto to = out[start + static_cast<std::size_t>(c.cycle)];
                    const auto expected = from + (to - from) * j / c.cycle;
                    straight =
                        straight && std::abs(out[start + static_cast<std::size_t>(j)] - expected) < 1e-12;
                }
            aligned += straight ? 1 : 0;
        }
        // Exactly one phase lines up; at 48 kHz every frame is processed and there is nothing
        // in between.
        EXPECT_EQ(aligned, 1) << c.sampleRate;
    }
}

TEST(Cabinet, FinalSlewLimitsTheOutputStep)
{
    // Room 0.2 lets the output rise by at most s3 = 0.8390 and fall by at most s4 = 0.9431 per
    // processed sample, before the make-up division by sqrt(s4) = 0.9711 (Output 1: gain 1).
    std::vector<float> square(4800);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 50) % 2 == 0 ? 1.0f : -1.0f;
    const auto out = render({{Cabinet::model, 0.75f},
                             {Cabinet::drive, 0.4f},
                             {Cabinet::room, 0.2f},
                             {Cabinet::body, 0.0f},
                             {Cabinet::angle, 0.0f},
                             {Cabinet::output, 1.0f}},
                            square, 48000.0);
    double largestRise = 0.0;
    double largestFall = 0.0;
    for (std::size_t i = 1; i < out.size(); ++i)
    {
        largestRise = std::max(largestRise, out[i] - out[i - 1]);
        largestFall = std::max(largestFall, out[i - 1] - out[i]);
    }
    EXPECT_NEAR(largestRise, 0.8390 / 0.97113, 2e-3);
    EXPECT_NEAR(largestFall, 0.9431 / 0.97113, 2e-3);
}

TEST(Cabinet, StaysFiniteUnderExtremeInputAndSettings)
{
    // A runaway box resonance resets itself, and a Body beyond its range keeps the loudness
    // window inside its ring; the output stays a number.
    for (const auto bodyValue : {1.0f, 3.0f})
        for (const auto level : {1e3f, 1e6f, 1e12f})
        {
            std::vector<float> input(9600);
            for (std::size_t i = 0; i < input.size(); ++i)
                input[i] = (i % 7 < 3 ? level : -level);
            const auto out = render({{Cabinet::model, 0.9f},
                                     {Cabinet::drive, 1.0f},
                                     {Cabinet::room, 1.0f},
                                     {Cabinet::body, bodyValue},
                                     {Cabinet::angle, 1.0f}},
                                    input);
            for (const auto sample : out)
                ASSERT_TRUE(std::isfinite(sample)) << level << " body " << bodyValue;
        }
}
} // namespace
