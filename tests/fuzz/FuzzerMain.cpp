#include "targets/FuzzTarget.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

// One libFuzzer executable per target; TRILLIX_FUZZ_TARGET names the target it drives.
namespace
{
trillix::fuzz::FuzzTarget* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Parameters, timers and listeners need JUCE's message manager on this thread. Both live
    // until the process exits; the target goes first, as it was made last.
    static juce::ScopedJuceInitialiser_GUI juce;
    static const auto created = trillix::fuzz::createFuzzTarget(TRILLIX_FUZZ_TARGET);
    target = created.get();
    if (target == nullptr)
    {
        std::fprintf(stderr, "unknown fuzz target %s\n", TRILLIX_FUZZ_TARGET);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto problem = target->run(data, size))
    {
        std::fprintf(stderr, "%s: %s\n", TRILLIX_FUZZ_TARGET, problem->c_str());
        std::abort();
    }
    return 0;
}
