// The editor's own cost on the message thread, as a share of one core: its refresh timer, the
// repaints it asks for and the framework painting them into the window, while audio plays in
// real time on another thread. The message thread also serves the processor's own timers (MIDI
// learn, latency), so the same run without an editor is measured first and taken off.
// Needs an X display (xvfb-run -a).

#include "ProfileSupport.h"
#include "editor/VazivEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <time.h>

namespace
{
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void runMessages(double seconds)
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}

// Plays the sung phrase (or silence) through the processor in real time, block by block.
class RealtimeAudio
{
public:
    RealtimeAudio(TOVAProcessor& processor, bool silent)
        : thread([this, &processor, silent] { run(processor, silent); })
    {
    }
    ~RealtimeAudio()
    {
        running.store(false);
        thread.join();
    }
    RealtimeAudio(const RealtimeAudio&) = delete;
    RealtimeAudio& operator=(const RealtimeAudio&) = delete;

private:
    void run(TOVAProcessor& processor, bool silent)
    {
        constexpr int blockSize = 512;
        const auto& phrase = trillix::bench::signalFor(trillix::bench::Signal::sungPhrase);
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        const double blockMs = 1000.0 * blockSize / trillix::bench::profileRate;
        double due = juce::Time::getMillisecondCounterHiRes();
        int start = 0;
        while (running.load())
        {
            block.clear();
            if (!silent)
                for (int channel = 0; channel < 2; ++channel)
                    block.copyFrom(channel, 0, phrase, channel, start, blockSize);
            processor.processBlock(block, midi);
            start = start + 2 * blockSize <= phrase.getNumSamples() ? start + blockSize : 0;
            due += blockMs;
            const double wait = due - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(wait * 1000.0)));
        }
    }

    std::atomic<bool> running{true};
    std::thread thread;
};

// The share of one core the message thread uses over the given time.
double messageThreadShare(double seconds)
{
    const double cpuBefore = threadCpuSeconds();
    const double wallBefore = juce::Time::getMillisecondCounterHiRes();
    runMessages(seconds);
    const double cpu = threadCpuSeconds() - cpuBefore;
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
    return 100.0 * cpu / wall;
}

void BM_EditorMessageThread(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const bool playing = state.range(1) != 0;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError("needs an X display: run under xvfb-run -a");
        return;
    }

    auto processor = trillix::bench::preparedProcessor(0, {}, 512);
    RealtimeAudio audio(*processor, !playing);
    const double withoutEditor = messageThreadShare(3.0);

    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
    auto& view = dynamic_cast<VazivEditor&>(*editor);
    view.setScale(scale);
    view.addToDesktop(0);
    view.setVisible(true);

    runMessages(2.0); // frame caches filled, the refresh settled (idle after a second of silence)

    constexpr double measured = 5.0;
    double withEditor = 0.0;
    for (auto _ : state)
    {
        withEditor = messageThreadShare(measured);
        state.SetIterationTime(measured * withEditor / 100.0);
    }
    state.counters["editor_core_percent"] = withEditor - withoutEditor;
    state.counters["thread_core_percent"] = withEditor;
    state.counters["refresh_hz"] = 1000.0 / std::max(view.getTimerInterval(), 1);
    state.SetLabel(juce::String(juce::roundToInt(scale * 100.0f)).toStdString() + " %, " +
                   (playing ? "sung phrase" : "silence"));
}
} // namespace

BENCHMARK(BM_EditorMessageThread)
    ->ArgNames({"scale", "playing"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
