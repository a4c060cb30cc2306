#pragma once

#include "PluginProcessor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace trillix::bench
{
constexpr double profileRate = 48000.0;

// What the profile plays, at 48 kHz stereo:
// - the renderer's built-in sung phrase: notes, vowels, consonant noise and pauses, so the
//   pitch tracker, the gate and the follower all do the work they do on a real voice;
// - a held note: ten seconds of a bright 220 Hz tone without a break, the case where the
//   chip voice is busy all the time.
enum class Signal
{
    sungPhrase,
    heldNote
};

const juce::AudioBuffer<float>& signalFor(Signal signal);
const char* signalName(Signal signal);

// A processor prepared at 48 kHz stereo with a factory preset and plain-value overrides.
std::unique_ptr<TOVAProcessor>
preparedProcessor(int program, const std::vector<std::pair<const char*, float>>& plain, int blockSize);

// Streams a signal through the processor in host blocks; returns the seconds of audio.
double play(TOVAProcessor& processor, juce::AudioBuffer<float>& block, Signal signal);

// A cheap cycle counter and its rate, for timing pieces far shorter than a clock tick.
std::uint64_t ticks();
double ticksPerSecond();

// Adds up the ticks spent in each stage of the engine's sub-blocks.
class StageClock : public tova::ChipEngine::StageObserver
{
public:
    void subBlockStarted() noexcept override { last = ticks(); }
    void stageEnded(tova::ChipEngine::Stage stage) noexcept override
    {
        const auto now = ticks();
        spent[static_cast<size_t>(stage)] += now - last;
        last = now;
    }

    double seconds(tova::ChipEngine::Stage stage) const
    {
        return static_cast<double>(spent[static_cast<size_t>(stage)]) / ticksPerSecond();
    }

private:
    std::array<std::uint64_t, tova::ChipEngine::numStages> spent{};
    std::uint64_t last = 0;
};

const char* stageName(tova::ChipEngine::Stage stage);
} // namespace trillix::bench
