#include "targets/FuzzTarget.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

// One libFuzzer executable per target; TRILLIX_FUZZ_TARGET names the target it drives.
namespace
{
std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceRuntime;
std::unique_ptr<trillix::fuzz::FuzzTarget> target;

// JUCE's shutdown list is a static made while the target is built, so it would be destroyed
// before a static initialiser made earlier. An exit handler registered afterwards runs first.
void shutDown()
{
    target.reset();
    juceRuntime.reset();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Parameters, timers and listeners need JUCE's message manager on this thread.
    juceRuntime = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    target = trillix::fuzz::createFuzzTarget(TRILLIX_FUZZ_TARGET);
    if (target == nullptr)
    {
        std::fprintf(stderr, "unknown fuzz target %s\n", TRILLIX_FUZZ_TARGET);
        std::abort();
    }
    std::atexit(shutDown);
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
