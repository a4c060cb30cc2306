#include "DemoPhrase.h"
#include "NoiseSource.h"
#include "engine/pitch/BitstreamAcf.h"
#include "engine/pitch/PitchTracker.h"
#include "engine/voice/ChipVoice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int block = 64; // the engine's sub-block

// One second of input: the sung demo phrase (notes on vowels, consonants and pauses), or
// plain noise, which gives the detector the most edges to pair.
std::vector<float> input(bool noise)
{
    std::vector<float> out(static_cast<std::size_t>(sampleRate));
    if (noise)
    {
        trillix::singer::NoiseSource source;
        for (auto& sample : out)
            sample = 0.3f * static_cast<float>(source.next());
        return out;
    }
    const auto phrase = trillix::singer::DemoPhrase::generate(sampleRate);
    std::copy_n(phrase.getReadPointer(0), out.size(), out.begin());
    return out;
}

// Reports the cost per input sample as "time_per_sample" (seconds, shown with an SI prefix).
void reportPerSample(benchmark::State& state, std::size_t samplesPerIteration)
{
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samplesPerIteration));
    state.counters["time_per_sample"] =
        benchmark::Counter(static_cast<double>(samplesPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The whole chip voice as the engine runs it: one call per 64-sample sub-block.
void chipVoicePerSample(benchmark::State& state)
{
    const auto signal = input(state.range(0) != 0);
    tova::ChipVoice voice;
    voice.prepare(sampleRate, block);
    std::vector<float> out(block);
    for (auto _ : state)
    {
        for (std::size_t start = 0; start + block <= signal.size(); start += block)
            voice.process(signal.data() + start, out.data(), block, 0, signal.data() + start,
                          signal.data() + start);
        benchmark::DoNotOptimize(out.data());
    }
    reportPerSample(state, signal.size() / block * block);
}

void pitchTrackerPerSample(benchmark::State& state)
{
    const auto signal = input(state.range(0) != 0);
    tova::PitchTracker tracker;
    tracker.prepare(sampleRate);
    for (auto _ : state)
    {
        for (std::size_t start = 0; start + block <= signal.size(); start += block)
            tracker.push(signal.data() + start, block);
        benchmark::DoNotOptimize(tracker.getHz());
    }
    reportPerSample(state, signal.size() / block * block);
}

// The detector's inner loop: one mismatch count over a 1600-bit window (48 kHz).
void bitstreamMismatches(benchmark::State& state)
{
    tova::BitstreamAcf stream(1600);
    for (std::size_t from = 0; from < 1600; from += 218)
        stream.setRun(from, from + 109);
    std::size_t shift = 34;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(stream.mismatches(shift));
        shift = shift < 800 ? shift + 1 : 34;
    }
}
} // namespace

BENCHMARK(chipVoicePerSample)->ArgName("noise")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(pitchTrackerPerSample)->ArgName("noise")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bitstreamMismatches);
