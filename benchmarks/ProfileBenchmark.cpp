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
constexpr int stageRuns = 5;
const juce::StringArray eraNames{"Handheld", "Home 8-bit", "16-bit era"};

// The whole processor on a signal at 48 kHz stereo, in host blocks of 512.
// x_realtime is the average over all plays; best_x_realtime comes from the fastest play,
// which is what the engine costs when nothing else on the machine gets in its way.
void wholeEngine(benchmark::State& state, Signal signal, int program, const Overrides& overrides)
{
    auto processor = preparedProcessor(program, overrides, hostBlock);
    juce::AudioBuffer<float> block(2, hostBlock);
    double audioSeconds = 0.0;
    double fastest = std::numeric_limits<double>::max();
    for (auto _ : state)
    {
        const auto start = ticks();
        const auto played = play(*processor, block, signal);
        fastest = std::min(fastest, static_cast<double>(ticks() - start) / ticksPerSecond() / played);
        audioSeconds += played;
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["best_x_realtime"] = 1.0 / fastest;
}

// One stage of the chain, timed where it runs: inside the engine, on the signal it really
// gets. The reported time is the stage's own per play of the phrase; best_x_realtime is how
// much faster than real time the stage alone runs in its fastest play, share_pct its part of
// the engine's time. The number of plays is fixed: a stage that does nothing would otherwise
// be played until its own time added up to the benchmark's minimum.
void stageAlone(benchmark::State& state, Signal signal, Stage stage, int era)
{
    auto processor = preparedProcessor(0, {{"type", static_cast<float>(era)}}, hostBlock);
    StageClock clock;
    processor->getEngine().setStageObserver(&clock);
    juce::AudioBuffer<float> block(2, hostBlock);

    double fastest = std::numeric_limits<double>::max();
    for (auto _ : state)
    {
        const auto before = clock.seconds(stage);
        const auto played = play(*processor, block, signal);
        const auto own = clock.seconds(stage) - before;
        state.SetIterationTime(own);
        fastest = std::min(fastest, own / played);
    }

    double allStages = 0.0;
    for (int s = 0; s < tova::ChipEngine::numStages; ++s)
        allStages += clock.seconds(static_cast<Stage>(s));
    state.counters["best_x_realtime"] = fastest > 0.0 ? 1.0 / fastest : 0.0;
    state.counters["share_pct"] = allStages > 0.0 ? 100.0 * clock.seconds(stage) / allStages : 0.0;
}

// The cost of each 64-sample block (one sub-block each) over the sung phrase. Every block's
// cost is the cheapest of several identical runs from a fresh start, which removes the
// machine's interruptions and keeps what the engine itself does: a stage that sometimes does
// much more work than usual shows up as a worst block far above the median.
void subBlockCost(benchmark::State& state, int program)
{
    constexpr int subBlock = tova::ChipEngine::subBlockSize;
    constexpr int runs = 5;
    const auto& phrase = signalFor(Signal::sungPhrase);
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
    const auto whole = [](const juce::String& name, Signal signal, int program, const Overrides& overrides)
    {
        benchmark::RegisterBenchmark(name.toRawUTF8(), wholeEngine, signal, program, overrides)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    const auto stages = [](const juce::String& prefix, const juce::String& suffix, Signal signal, int era)
    {
        for (int stage = 0; stage < tova::ChipEngine::numStages; ++stage)
            benchmark::RegisterBenchmark((prefix + stageName(static_cast<Stage>(stage)) + suffix).toRawUTF8(),
                                         stageAlone, signal, static_cast<Stage>(stage), era)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(stageRuns);
    };

    for (int program = 0; program < probe.getNumPrograms(); ++program)
        whole("Profile/Preset/" + presetLabel(probe, program), Signal::sungPhrase, program, {});
    for (int era = 0; era < eraNames.size(); ++era)
        whole("Profile/Era/" + eraNames[era], Signal::sungPhrase, 0, {{"type", static_cast<float>(era)}});
    whole("Profile/HeldNote/Init", Signal::heldNote, 0, {});

    for (int era = 0; era < eraNames.size(); ++era)
        stages("Profile/Stage/", "/" + eraNames[era], Signal::sungPhrase, era);
    stages("Profile/HeldNote/Stage/", "", Signal::heldNote, TOVAParams::defaultType);

    for (int program = 0; program < probe.getNumPrograms(); ++program)
        benchmark::RegisterBenchmark(("Profile/SubBlock/" + presetLabel(probe, program)).toRawUTF8(),
                                     subBlockCost, program)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}
} // namespace trillix::bench
