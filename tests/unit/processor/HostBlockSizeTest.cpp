#include "state/Parameters.h"
#include "state/Presets.h"
#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

// Hosts pick any block size and split their cycles at automation points and loop ends: the same
// input must sound the same however it is cut into blocks.
namespace
{
using trillix::test::ProcessorHarness;

// The largest block any plan below hands over; the processor is prepared for it.
constexpr int largestBlock = 4096;

// Bit-for-bit agreement is expected: every stage runs sample by sample or on the engine's own
// grid, and the units' dither advances once per sample. The bound leaves room for rounding
// only: 1e-6 is -120 dBFS, below the 32-bit dither the units add to every sample near full
// scale (about 6e-8 relative per step, accumulated over the chain); the fault this guards
// against moved whole decibels.
constexpr float bound = 1.0e-6f;

struct Render
{
    std::vector<float> left, right;
};

// A parameter moved while the input plays, as automation lands: at the sample it is due, the
// host splitting its block there.
struct Move
{
    int sample;
    const char* id;
    float plainValue;
};

// Renders the input through a fresh processor with the preset loaded, cutting it into host
// blocks whose sizes nextBlock() gives, and at every move.
Render render(const std::vector<float>& input, double sampleRate, int preset,
              const std::function<int()>& nextBlock, const std::vector<Move>& moves = {})
{
    ProcessorHarness harness;
    harness.processor().setCurrentProgram(preset);
    harness.prepare(sampleRate, largestBlock);

    auto buffer = trillix::test::toBuffer(input, 2);
    juce::MidiBuffer midi;
    const auto length = buffer.getNumSamples();
    auto nextMove = moves.begin();
    for (int start = 0; start < length;)
    {
        for (; nextMove != moves.end() && nextMove->sample <= start; ++nextMove)
            harness.set(nextMove->id, nextMove->plainValue);
        auto n = std::min(nextBlock(), length - start);
        if (nextMove != moves.end())
            n = std::min(n, nextMove->sample - start);
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, start, n);
        harness.processor().processBlock(view, midi);
        start += n;
    }
    return {{buffer.getReadPointer(0), buffer.getReadPointer(0) + length},
            {buffer.getReadPointer(1), buffer.getReadPointer(1) + length}};
}

std::function<int()> fixed(int size)
{
    return [size] { return size; };
}

// Block sizes that change at random from call to call, as a host splitting at automation points.
std::function<int()> changing(unsigned seed)
{
    auto random = std::make_shared<std::mt19937>(seed);
    return [random] { return std::uniform_int_distribution<int>(1, 1500)(*random); };
}

struct Plan
{
    std::string name;
    std::function<int()> nextBlock;
};

std::vector<Plan> plans()
{
    std::vector<Plan> all;
    for (int size : {1, 7, 100, 150, 512, 1000, 4096})
        all.push_back({std::to_string(size), fixed(size)});
    all.push_back({"changing", changing(12)});
    return all;
}

float largestDifference(const Render& a, const Render& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.left.size(); ++i)
        largest = std::max({largest, std::abs(a.left[i] - b.left[i]), std::abs(a.right[i] - b.right[i])});
    return largest;
}

double rmsDb(const std::vector<float>& samples, int from, int to)
{
    return 20.0 * std::log10(trillix::test::rms(samples.data() + from, to - from));
}

// A voice with pauses, breaths and vibrato exercises the follower, the tracker and the echo.
TEST(HostBlockSize, EveryPresetSoundsTheSameAtAnyBlockSize)
{
    for (double sampleRate : {44100.0, 96000.0})
    {
        const auto input = trillix::test::sungPhrase(sampleRate, static_cast<int>(2.5 * sampleRate), 0.5f);
        for (int preset = 0; preset < TOVAPresets::count(); ++preset)
        {
            const auto reference = render(input, sampleRate, preset, fixed(64));
            ASSERT_GT(rmsDb(reference.left, 0, static_cast<int>(reference.left.size())), -40.0);
            for (const auto& plan : plans())
                EXPECT_LE(largestDifference(render(input, sampleRate, preset, plan.nextBlock), reference),
                          bound)
                    << TOVAPresets::all()[static_cast<size_t>(preset)].name << " in blocks of " << plan.name
                    << " at " << sampleRate << " Hz";
        }
    }
}

// Every setting a user automates, moved while the voice sings, with the moves falling anywhere in
// the engine's 64-sample cells: the crushers glided to a new CRUNCH or TYPE over however many
// samples the host's block had left in the cell, so a move sounded different in small blocks
// for the rest of the render.
TEST(HostBlockSize, SettingsMovedWhilePlayingSoundTheSameAtAnyBlockSize)
{
    constexpr double sampleRate = 48000.0;
    const auto input = trillix::test::sungPhrase(sampleRate, static_cast<int>(2.5 * sampleRate), 0.5f);
    const std::vector<Move> moves{{9001, TOVAParams::crunch, 0.9f},  {21013, TOVAParams::type, 0.0f},
                                  {33337, TOVAParams::chip, 1.0f},   {45071, TOVAParams::echo, 0.6f},
                                  {57005, TOVAParams::crunch, 0.2f}, {69011, TOVAParams::type, 2.0f},
                                  {81019, TOVAParams::mix, 0.5f},    {93047, TOVAParams::live, 1.0f},
                                  {105011, TOVAParams::crunch, 0.7f}};
    const auto reference = render(input, sampleRate, 0, fixed(512), moves);
    for (const auto& plan : plans())
        EXPECT_LE(largestDifference(render(input, sampleRate, 0, plan.nextBlock, moves), reference), bound)
            << "in blocks of " << plan.name;
}

// The tone of the report: Init, a 440 Hz sine at -6 dBFS, its level over 1.0 to 2.5 s. The echo
// of a steady tone interferes with the tone itself, so a tiny block-size-dependent shift of the
// chip voice's pitch moved this level by several decibels.
TEST(HostBlockSize, ASteadyToneKeepsItsLevelAtAnyBlockSize)
{
    constexpr double sampleRate = 44100.0;
    const auto input = trillix::test::sine(440.0, sampleRate, static_cast<int>(2.5 * sampleRate), 0.5f);
    const auto reference = render(input, sampleRate, 0, fixed(64));
    const auto from = static_cast<int>(1.0 * sampleRate);
    const auto to = static_cast<int>(2.5 * sampleRate);
    const auto referenceDb = rmsDb(reference.left, from, to);
    for (int size : {16, 32, 48, 80, 96, 100, 112, 160, 333, 500, 1000, 1023, 1025})
        EXPECT_NEAR(rmsDb(render(input, sampleRate, 0, fixed(size)).left, from, to), referenceDb, 0.01)
            << "blocks of " << size;
}
} // namespace
