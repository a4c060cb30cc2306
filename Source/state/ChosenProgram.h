#pragma once

#include "state/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace tova
{
// The engine's parameters in the order of TOVAParams::allIds, read once per block.
using EngineValues = std::array<float, std::tuple_size_v<decltype(TOVAParams::allIds)>>;

// The factory program a host chose, from whatever thread it chose it on, until the parameters
// carry its values. Until then the audio thread plays the program's values from a table made
// when the processor was built, so the choice is heard from the very next block the host
// processes, without a lock or an allocation; the message thread gives the parameters the same
// values, which tells the host, and then lets go.
class ChosenProgram
{
public:
    static constexpr int none = -1;

    // Works out each factory program's values exactly as the parameters will hold them.
    explicit ChosenProgram(const juce::AudioProcessorValueTreeState& tree);

    // Any thread.
    void choose(int index) { pending.store(index); }
    int chosen() const { return pending.load(); }

    // The parameters now carry this program: the table stops standing in for them, unless
    // another program was chosen meanwhile.
    void settle(int index);

    // Replaces the program's parameters among the values read from the parameters while a
    // chosen program has not yet settled. Audio thread.
    void overlay(EngineValues& values) const;

private:
    std::array<bool, std::tuple_size_v<EngineValues>> fromProgram{};
    std::vector<EngineValues> programs;
    std::atomic<int> pending{none};
};
} // namespace tova
