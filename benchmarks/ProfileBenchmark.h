#pragma once

namespace trillix::bench
{
// Registers the performance profile: the whole engine per factory preset and per era, each
// stage of the chain on its own, and the spread of the cost of single 64-sample sub-blocks.
// Needs JUCE's message manager, so main() calls it once JUCE is initialised.
void registerProfileBenchmarks();
} // namespace trillix::bench
