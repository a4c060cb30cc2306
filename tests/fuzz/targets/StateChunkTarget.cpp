#include "StateChunkTarget.h"

#include "ProcessorChecks.h"

#include <limits>

namespace trillix::fuzz
{
StateChunkTarget::StateChunkTarget()
{
    prepareForFuzzing(subject);
    prepareForFuzzing(replica);
    subject.getStateInformation(defaultState);
}

std::optional<std::string> StateChunkTarget::run(const std::uint8_t* data, std::size_t size)
{
    // Hosts pass the size as an int; longer inputs cannot reach the processor.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;

    // Every input starts from the defaults, so a failure replays from its input alone.
    restore(subject, defaultState);
    subject.setStateInformation(data, static_cast<int>(size));

    if (auto problem = checkParameters(subject))
        return problem;
    if (auto problem = checkProcessedAudio(subject))
        return problem;

    juce::MemoryBlock saved;
    subject.getStateInformation(saved);
    if (auto problem = checkChunkEnvelope(saved))
        return problem;

    restore(replica, saved);
    return checkSameParameters(subject, replica);
}
} // namespace trillix::fuzz
