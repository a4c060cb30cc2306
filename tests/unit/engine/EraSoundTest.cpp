#include "engine/ChipEngine.h"
#include "engine/Voicing.h"
#include "support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using tova::ChipEngine;
using tova::ChipSettings;

constexpr double rate = 48000.0;
constexpr double phraseSeconds = 2.8;

// Renders a signal through a fresh engine (both channels alike) and returns the left output
// from the given sample on, when the level follower has settled.
std::vector<float> render(const ChipSettings& settings, const std::vector<float>& input, int from)
{
    ChipEngine engine;
    engine.prepare(rate, 512, settings);
    auto buffer = trillix::test::toBuffer(input, 2);
    for (int start = 0; start < buffer.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, start,
                                      std::min(512, buffer.getNumSamples() - start));
        engine.process(view, settings);
    }
    const auto* left = buffer.getReadPointer(0);
    return {left + from, left + buffer.getNumSamples()};
}

// The source alone through the era's crusher, filters and speaker: no chip voice, no echo,
// no look-ahead.
ChipSettings sourceOnly(int type, float crunch)
{
    ChipSettings settings;
    settings.type = type;
    settings.crunch = crunch;
    settings.chip = 0.0f;
    settings.echo = 0.0f;
    settings.live = true;
    return settings;
}

// A held "ah" at 233 Hz, a pitch whose harmonics share no simple ratio with the hold rates.
constexpr double vowelPitch = 233.0;

const std::vector<float>& sustainedVowel()
{
    static const auto vowel = trillix::test::sustainedVowel(vowelPitch, rate, static_cast<int>(3.0 * rate));
    return vowel;
}

std::vector<float> renderVowel(int type, float crunch)
{
    return render(sourceOnly(type, crunch), sustainedVowel(), static_cast<int>(1.5 * rate));
}

// Power per FFT bin, averaged over Hann-windowed frames.
std::vector<double> powerSpectrum(const std::vector<float>& signal)
{
    constexpr int order = 12;
    constexpr int size = 1 << order;
    juce::dsp::FFT fft(order);
    juce::dsp::WindowingFunction<float> window(size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> power(size / 2 + 1);
    std::vector<float> frame(2 * size);
    for (std::size_t start = 0; start + size <= signal.size(); start += size / 2)
    {
        std::fill(frame.begin(), frame.end(), 0.0f);
        std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(start), size, frame.begin());
        window.multiplyWithWindowingTable(frame.data(), size);
        fft.performFrequencyOnlyForwardTransform(frame.data(), true);
        for (std::size_t bin = 0; bin < power.size(); ++bin)
            power[bin] += static_cast<double>(frame[bin]) * static_cast<double>(frame[bin]);
    }
    return power;
}

double frequencyOf(std::size_t bin)
{
    return static_cast<double>(bin) * rate / 4096.0;
}

double decibels(double ratio)
{
    return 10.0 * std::log10(ratio);
}

double bandPower(const std::vector<double>& power, double from, double to)
{
    double sum = 0.0;
    for (std::size_t bin = 0; bin < power.size(); ++bin)
        if (frequencyOf(bin) >= from && frequencyOf(bin) < to)
            sum += power[bin];
    return sum;
}

// Amplitude steps: a coarse quantiser holds the output still on one step until the signal
// crosses to the next, so many consecutive samples are equal; a fine one never rests.
double shareHeldStill(const std::vector<float>& signal)
{
    const auto still = 0.002f * trillix::test::peak(signal.data(), static_cast<int>(signal.size()));
    int held = 0;
    for (std::size_t i = 1; i < signal.size(); ++i)
        held += std::abs(signal[i] - signal[i - 1]) < still ? 1 : 0;
    return static_cast<double>(held) / static_cast<double>(signal.size() - 1);
}

// Hold rate: a held signal folds its distortion around the hold rate, which puts energy
// between the harmonics of a steady tone. Power off the harmonics against power on them, in
// decibels, from 200 Hz to 4 kHz.
double offHarmonicDb(const std::vector<float>& signal)
{
    const auto power = powerSpectrum(signal);
    double on = 0.0;
    double off = 0.0;
    for (std::size_t bin = 0; bin < power.size(); ++bin)
    {
        const auto f = frequencyOf(bin);
        if (f < 200.0 || f > 4000.0)
            continue;
        const auto nearest = std::round(f / vowelPitch) * vowelPitch;
        (std::abs(f - nearest) < 30.0 ? on : off) += power[bin];
    }
    return decibels(off / on);
}

TEST(EraSound, EveryEraAndCrunchStaysFiniteAndWithinFullScale)
{
    const auto phrase = trillix::test::sungPhrase(rate, static_cast<int>(phraseSeconds * rate), 0.9f);
    for (const auto type : {0, 1, 2})
        for (const auto crunch : {0.0f, 0.5f, 1.0f})
        {
            ChipSettings settings;
            settings.type = type;
            settings.crunch = crunch;
            settings.echo = 0.8f;
            settings.inputDb = 6.0f;
            const auto out = render(settings, phrase, 0);
            for (const auto sample : out)
                ASSERT_TRUE(std::isfinite(sample) && std::abs(sample) <= 1.0f) << type << " @ " << crunch;
            EXPECT_GT(trillix::test::rms(out.data(), static_cast<int>(out.size())), 0.02)
                << type << " @ " << crunch;
        }
}

TEST(EraSound, HandheldAtFullCrunchIsCoarserAndSlowerThan16BitEraAtZero)
{
    // 4 bits held at 8 kHz against 12 bits held at 32 kHz.
    const auto handheld = renderVowel(tova::voicing::handheld, 1.0f);
    const auto era16 = renderVowel(tova::voicing::era16Bit, 0.0f);
    EXPECT_GT(shareHeldStill(handheld), 2.0 * shareHeldStill(era16));
    EXPECT_GT(offHarmonicDb(handheld), offHarmonicDb(era16) + 10.0);

    // With the bits alike, halving the hold rate alone folds more distortion into the band.
    EXPECT_GT(offHarmonicDb(handheld), offHarmonicDb(renderVowel(tova::voicing::handheld, 0.5f)) + 2.0);
}

TEST(EraSound, FewerBitsHoldTheOutputOnStepsMoreOften)
{
    // 12, 8, 5 and 4 bits, all without the speaker.
    double previous = 0.0;
    for (const auto& [type, crunch] : std::vector<std::pair<int, float>>{{tova::voicing::era16Bit, 0.0f},
                                                                         {tova::voicing::era16Bit, 0.5f},
                                                                         {tova::voicing::home8Bit, 0.5f},
                                                                         {tova::voicing::home8Bit, 1.0f}})
    {
        const auto held = shareHeldStill(renderVowel(type, crunch));
        EXPECT_GT(held, previous * 1.1) << type << " @ " << crunch;
        previous = held;
    }
}

TEST(EraSound, TheHandheldSpeakerNarrowsTheBand)
{
    // At CRUNCH 0 HANDHELD and HOME 8-BIT crush alike; only the speaker and the trim differ.
    const auto phrase = trillix::test::sungPhrase(rate, static_cast<int>(2.0 * phraseSeconds * rate));
    const auto withSpeaker = powerSpectrum(
        render(sourceOnly(tova::voicing::handheld, 0.0f), phrase, static_cast<int>(phrase.size() / 2)));
    const auto without = powerSpectrum(
        render(sourceOnly(tova::voicing::home8Bit, 0.0f), phrase, static_cast<int>(phrase.size() / 2)));
    auto relative = [&](double from, double to)
    { return decibels(bandPower(withSpeaker, from, to) / bandPower(without, from, to)); };
    const auto presence = relative(1500.0, 3000.0);
    EXPECT_LT(relative(60.0, 200.0), presence - 1.5);
    EXPECT_LT(relative(6000.0, 10000.0), presence - 1.5);
}
} // namespace
