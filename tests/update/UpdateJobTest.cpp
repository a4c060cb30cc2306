#include "update/UpdateChecker.h"

#include <gtest/gtest.h>

#include <atomic>

// Stopping the checker's worker thread: the message thread asks, and waits a bounded time.
namespace
{
using fennick::update::UpdateChecker;

TEST(UpdateJob, AWorkerThatIgnoresTheStopIsWaitedForOnlyAsLongAsAsked)
{
    juce::WaitableEvent release;
    std::atomic<bool> ran{false};
    UpdateChecker::Job stuck(
        [&](UpdateChecker::Job&)
        {
            ran = true;
            release.wait(); // a read that neither the cancel nor the exit flag reaches
        },
        1, {});
    stuck.startThread();

    EXPECT_FALSE(stuck.stop(50)) << "the worker was still blocked";
    EXPECT_TRUE(stuck.isThreadRunning());
    release.signal();
    EXPECT_TRUE(stuck.stop(10000));
    EXPECT_TRUE(ran);
}

TEST(UpdateJob, AWorkerThatHeedsTheStopEndsWithinTheWait)
{
    UpdateChecker::Job polite(
        [](UpdateChecker::Job& worker)
        {
            while (!worker.threadShouldExit())
                juce::Thread::sleep(1);
        },
        1, {});
    polite.startThread();
    EXPECT_TRUE(polite.stop(10000));
    EXPECT_FALSE(polite.isThreadRunning());
}
} // namespace
