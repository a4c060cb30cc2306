#include "ProfileBenchmark.h"

#include "ProfileSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

namespace trillix::bench
{
namespace
{
using Overrides = std::vector<std::pair<const char*, float>>;
using Stage = tova::ChipEngine::Stage;

constexpr int hostBlock = 512;
constexpr int stageRuns = 3;
const juce::StringArray eraNames{"Handheld", "Home 8-bit", "16-bit era"};

// The whole processor on the sung phrase at 48 kHz stereo, in host blocks of 512.
void wholeEngine(benchmark::State& state, int program, const Overrides& overrides)
{
    auto processor = preparedProcessor(program, overrides, hostBlock);
    juce::AudioBuffer<float> block(2, hostBlock);
    double audioSeconds = 0.0;
    for (auto _ : state)
    {
        audioSeconds += playPhrase(*processor, block);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

// One stage of the chain, timed where it runs: inside the engine, on the signal it really
// gets. The reported time is the stage's own per play of the phrase; x_realtime is how much
// faster than real time the stage alone would run, share_pct its part of the engine's time.
// The number of runs is fixed: a stage that does nothing would otherwise be run until its
// own time added up to the benchmark's minimum.
void stageAlone(benchmark::State& state, Stage stage, int era)
{
    auto processor = preparedProcessor(0, {{"type", static_cast<float>(era)}}, hostBlock);
    StageClock clock;
    processor->getEngine().setStageObserver(&clock);
    juce::AudioBuffer<float> block(2, hostBlock);

    double audioSeconds = 0.0;
    for (auto _ : state)
    {
        const auto before = clock.seconds(stage);
        audioSeconds += playPhrase(*processor, block);
        state.SetIterationTime(clock.seconds(stage) - before);
    }

    double allStages = 0.0;
    for (int s = 0; s < tova::ChipEngine::numStages; ++s)
        allStages += clock.seconds(static_cast<Stage>(s));
    const auto own = clock.seconds(stage);
    state.counters["x_realtime"] = own > 0.0 ? audioSeconds / own : 0.0;
    state.counters["share_pct"] = allStages > 0.0 ? 100.0 * own / allStages : 0.0;
}

// The cost of each 64-sample block (one sub-block each) over the sung phrase. Every block's
// cost is the cheapest of several identical runs from a fresh start, which removes the
// machine's interruptions and keeps what the engine itself does: a stage that sometimes does
// much more work than usual shows up as a worst block far above the median.
void subBlockCost(benchmark::State& state, int program)
{
    constexpr int subBlock = tova::ChipEngine::subBlockSize;
    constexpr int runs = 5;
    const auto& phrase = sungPhrase();
    const auto blocks = static_cast<size_t>(phrase.getNumSamples() / subBlock);
    std::vector<std::uint64_t> cheapest(blocks, std::numeric_limits<std::uint64_t>::max());
    juce::AudioBuffer<float> block(2, subBlock);
    juce::MidiBuffer midi;

    for (auto _ : state)
        for (int run = 0; run < runs; ++run)
        {
            auto processor = preparedProcessor(program, {}, subBlock);
            for (size_t b = 0; b < blocks; ++b)
            {
                for (int channel = 0; channel < 2; ++channel)
                    block.copyFrom(channel, 0, phrase, channel, static_cast<int>(b) * subBlock, subBlock);
                const auto start = ticks();
                processor->processBlock(block, midi);
                cheapest[b] = std::min(cheapest[b], ticks() - start);
            }
        }

    auto sorted = cheapest;
    std::sort(sorted.begin(), sorted.end());
    const auto micros = [](std::uint64_t t) { return 1e6 * static_cast<double>(t) / ticksPerSecond(); };
    const auto median = micros(sorted[sorted.size() / 2]);
    const auto worst = micros(sorted.back());
    state.counters["median_us"] = median;
    state.counters["p99_us"] = micros(sorted[sorted.size() * 99 / 100]);
    state.counters["worst_us"] = worst;
    state.counters["worst_x_median"] = median > 0.0 ? worst / median : 0.0;
}

juce::String presetLabel(TOVAProcessor& processor, int program)
{
    const auto name = processor.getProgramName(program);
    return name.isEmpty() ? juce::String(program) : name.replace(" / ", ": ");
}
} // namespace

void registerProfileBenchmarks()
{
    TOVAProcessor probe;
    for (int program = 0; program < probe.getNumPrograms(); ++program)
        benchmark::RegisterBenchmark(("Profile/Preset/" + presetLabel(probe, program)).toRawUTF8(),
                                     wholeEngine, program, Overrides{})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();

    for (int era = 0; era < eraNames.size(); ++era)
        benchmark::RegisterBenchmark(("Profile/Era/" + eraNames[era]).toRawUTF8(), wholeEngine, 0,
                                     Overrides{{"type", static_cast<float>(era)}})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();

    for (int stage = 0; stage < tova::ChipEngine::numStages; ++stage)
        for (int era = 0; era < eraNames.size(); ++era)
            benchmark::RegisterBenchmark(
                (juce::String("Profile/Stage/") + stageName(static_cast<Stage>(stage)) + "/" + eraNames[era])
                    .toRawUTF8(),
                stageAlone, static_cast<Stage>(stage), era)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(stageRuns);

    for (int program = 0; program < probe.getNumPrograms(); ++program)
        benchmark::RegisterBenchmark(("Profile/SubBlock/" + presetLabel(probe, program)).toRawUTF8(),
                                     subBlockCost, program)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}
} // namespace trillix::bench
