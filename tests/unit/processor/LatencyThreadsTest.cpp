#include "support/MessageLoop.h"
#include "support/ProcessorHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// LIVE automated on the audio thread while the message thread runs: the host hears of the new
// latency only from the message thread, and hears the final setting. Run under
// ThreadSanitizer as well, where it proves the hand-over between the threads race-free.
namespace
{
using trillix::test::ProcessorHarness;

// Records, for every latency change the host is told of, whether it came on the message thread.
class LatencyReports final : public juce::AudioProcessorListener
{
public:
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (!details.latencyChanged)
            return;
        ++count;
        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++offMessageThread;
    }
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}

    std::atomic<int> count{0};
    std::atomic<int> offMessageThread{0};
};

TEST(LatencyThreads, AutomatedLiveReachesTheHostFromTheMessageThreadOnly)
{
    constexpr int lookAheadAt48k = 2880;
    ProcessorHarness harness;
    harness.prepare(48000.0, 256);
    auto& processor = harness.processor();
    ASSERT_EQ(processor.getLatencySamples(), lookAheadAt48k);

    LatencyReports reports;
    processor.addListener(&reports);

    // The audio thread flips LIVE between blocks and ends with it on.
    std::atomic<bool> audioDone{false};
    std::thread audio(
        [&]
        {
            auto block = trillix::test::toBuffer(trillix::test::sine(330.0, 48000.0, 256), 2);
            juce::MidiBuffer midi;
            for (int b = 0; b < 96; ++b)
            {
                if (b % 8 == 0)
                    harness.set("live", (b / 8) % 2 == 0 ? 1.0f : 0.0f);
                processor.processBlock(block, midi);
            }
            harness.set("live", 1.0f);
            audioDone = true;
        });

    const auto ran = trillix::test::runMessagesUntil([&] { return audioDone.load(); });
    audio.join();
    ASSERT_TRUE(ran);

    EXPECT_TRUE(trillix::test::runMessagesUntil([&] { return processor.getLatencySamples() == 0; }));
    EXPECT_GE(reports.count.load(), 1);
    EXPECT_EQ(reports.offMessageThread.load(), 0);

    processor.removeListener(&reports);
}
} // namespace
