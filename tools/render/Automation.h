#pragma once

#include "ParameterChange.h"

#include <limits>
#include <vector>

namespace trillix::render
{
// Parameter moves at points in time while the input plays, as a host's automation lanes make
// them: "chip=80%@2.5" sets CHIP to 80 % from 2.5 s into the input on. Each move is set the way
// --set sets a value, between two of the processor's blocks: the renderer splits a host block
// at a move, so the move lands on its exact sample whatever the block size.
class Automation
{
public:
    Automation() = default;

    // Reads "ID=VALUE@SECONDS" assignments against the processor's parameters. Throws RenderError
    // with one sentence for an assignment without a time, a time that is not a number of seconds
    // from 0 on, or a value --set would refuse.
    static Automation parse(const juce::StringArray& assignments, const juce::AudioProcessor& processor);

    // Places the moves on the timeline of an input at this rate, and starts from its beginning.
    void place(double sampleRate);

    // Sets every move due at or before this sample of the timeline that has not been set yet.
    void applyDue(juce::AudioProcessor& processor, juce::int64 position);

    // How many samples from this position on can be processed before the next move is due.
    juce::int64 samplesUntilNext(juce::int64 position) const;

    static constexpr auto never = std::numeric_limits<juce::int64>::max();

private:
    struct Move
    {
        ParameterChange change;
        double seconds = 0.0;
        juce::int64 sample = 0;
    };

    std::vector<Move> moves; // in time order; moves at the same time in the order given
    size_t next = 0;
};
} // namespace trillix::render
