/*
 * Times each effect unit on its own, fed one second of noise in the engine's 64-sample sub-blocks.
 * The first benchmark argument picks an entry in the setup table, which names the unit, its role
 * and the parameter values to apply; the second sets the sample rate. The rate counter counts only
 * the audio in whole sub-blocks.
 */
#include "NoiseSource.h"
#include "effects/Effect.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
// Each unit with the settings the engine gives it.
struct UnitSetup
{
    const char* name;
    const char* role;
    // Index and value pairs passed to setParameter in the order listed.
    std::vector<std::pair<int, float>> parameters;
};

// Benchmark argument values 0 to 3 index this array, so a new entry also needs its index added to
// ArgsProduct below.
const std::array<UnitSetup, 4> setups{{
    {"SlopeGate", "gate", {{0, 0.1f}, {1, 0.3f}, {2, 0.3f}, {3, 0.0f}, {4, 1.0f}}},
    {"Decimator", "crunch", {{0, 0.7132f}, {1, 0.1333f}, {2, 1.0f}}},
    {"DuskNoise", "noise.floor", {{0, 0.2f}, {1, 0.3f}, {2, 1.0f}, {3, 1.0f}}},
    {"Cabinet", "speaker", {{0, 0.75f}, {1, 0.4f}, {2, 0.2f}, {3, 0.0f}, {4, 0.0f}, {5, 0.5f}}},
}};

// One second of stereo audio through one unit in the engine's 64-sample sub-blocks; reports
// how many times faster than real time it ran ("x_realtime").
void unitThroughput(benchmark::State& state)
{
    const auto& setup = setups[static_cast<std::size_t>(state.range(0))];
    const auto sampleRate = static_cast<double>(state.range(1));
    constexpr int block = 64;

    auto unit = fennick::units::create(setup.name, {"Tovalin", setup.role});
    unit->setSampleRate(sampleRate);
    for (const auto& [index, value] : setup.parameters)
        unit->setParameter(index, value);

    // At 48000 and 96000 Hz this is 750 and 1500 whole sub-blocks, so no tail is left out.
    const auto length = static_cast<int>(sampleRate);
    std::vector<float> source(static_cast<std::size_t>(length));
    trillix::singer::NoiseSource noise(5);
    for (auto& sample : source)
        sample = 0.3f * static_cast<float>(noise.next());
    std::array<float, block> left{};
    std::array<float, block> right{};

    for (auto _ : state)
    {
        for (int start = 0; start + block <= length; start += block)
        {
            // The same mono source goes to both channels and is copied in again before every
            // sub-block, so the unit never works on its own earlier output.
            std::copy_n(source.begin() + start, block, left.begin());
            std::copy_n(source.begin() + start, block, right.begin());
            float* channels[2]{left.data(), right.data()};
            // The same pointers serve as input and output, so the unit processes in place.
            unit->process(channels, channels, block);
        }
        benchmark::DoNotOptimize(left.data());
    }
    state.SetLabel(setup.name);
    // Seconds of audio handled across all iterations; kIsRate divides this by the elapsed time,
    // which gives the multiple of real time.
    const auto seconds = static_cast<double>(state.iterations()) * ((length / block) * block) / sampleRate;
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(unitThroughput)
    ->ArgNames({"unit", "rate"})
    ->ArgsProduct({{0, 1, 2, 3}, {48000, 96000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
