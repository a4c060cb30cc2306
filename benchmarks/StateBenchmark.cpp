#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// A processor with a full undo history in both compare slots, so every measurement below sees
// the largest stacks the product keeps.
struct BusyProcessor
{
    BusyProcessor()
    {
        for (auto slot : {TOVAProcessor::Slot::B, TOVAProcessor::Slot::A})
        {
            processor.selectCompareSlot(slot);
            for (int i = 0; i <= TOVAProcessor::undoDepth; ++i)
                edit("chip", static_cast<float>(i % 100) / 100.0f);
        }
    }

    void edit(const char* id, float normalised)
    {
        auto* parameter = processor.getParameters().getParameter(id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(normalised);
        parameter->endChangeGesture();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    TOVAProcessor processor;
};

// What the editor's refresh timer asks on every tick to enable the undo and redo keys.
void undoAvailability(benchmark::State& state)
{
    BusyProcessor busy;
    auto& history = busy.processor.getUndoHistory();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(history.canUndo());
        benchmark::DoNotOptimize(history.canRedo());
    }
}

void stateSave(benchmark::State& state)
{
    BusyProcessor busy;
    for (auto _ : state)
    {
        juce::MemoryBlock chunk;
        busy.processor.getStateInformation(chunk);
        benchmark::DoNotOptimize(chunk.getData());
    }
}

void stateRestore(benchmark::State& state)
{
    BusyProcessor busy;
    juce::MemoryBlock chunk;
    busy.processor.getStateInformation(chunk);
    for (auto _ : state)
        busy.processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}
} // namespace

BENCHMARK(undoAvailability)->Unit(benchmark::kMicrosecond);
BENCHMARK(stateSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(stateRestore)->Unit(benchmark::kMicrosecond);
