#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Fills a stereo buffer with a harmonic-rich tone so every stage of the chain has work to do.
void fillWithTone(juce::AudioBuffer<float>& buffer, double sampleRate)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = static_cast<double>(i) / sampleRate;
            const auto phase = std::fmod(220.0 * t, 1.0);
            buffer.setSample(channel, i, static_cast<float>(0.3 * (2.0 * phase - 1.0)));
        }
}

// Runs the real processor for one second of audio per iteration and reports how many times
// faster than real time it ran ("x_realtime").
void processorThroughput(benchmark::State& state)
{
    const auto sampleRate = static_cast<double>(state.range(0));
    const auto blockSize = static_cast<int>(state.range(1));

    juce::ScopedJuceInitialiser_GUI juce;
    TOVAProcessor processor;
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    const auto secondOfAudio = static_cast<int>(sampleRate);
    juce::AudioBuffer<float> source(2, secondOfAudio);
    fillWithTone(source, sampleRate);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int start = 0; start + blockSize <= secondOfAudio; start += blockSize)
        {
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom(channel, 0, source, channel, start, blockSize);
            processor.processBlock(block, midi);
        }
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }

    const auto seconds =
        static_cast<double>(state.iterations()) * ((secondOfAudio / blockSize) * blockSize) / sampleRate;
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(processorThroughput)
    ->ArgNames({"rate", "block"})
    ->ArgsProduct({{44100, 48000, 96000}, {64, 512, 4096}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
