#include "ProfileBenchmark.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The processor needs JUCE's message manager for its whole life, and the profile names its
// benchmarks after the processor's presets, so JUCE starts before anything is registered.
int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    trillix::bench::registerProfileBenchmarks();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
