#include "state/MessageThread.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <thread>

// The processor's record of the message thread, asked from the message thread (the test's own)
// and from another thread, before and after the record is made.
namespace
{
struct Answers
{
    bool isCurrent, mayBeCurrent;
};

Answers askFromAnotherThread(const tova::MessageThread& record)
{
    Answers answers{};
    std::thread other([&] { answers = {record.isCurrent(), record.mayBeCurrent()}; });
    other.join();
    return answers;
}

TEST(MessageThread, KnowsTheMessageThreadOnlyOnceRecordedThere)
{
    ASSERT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
    tova::MessageThread record;

    // Nothing recorded: no thread is known to be it, and none is ruled out.
    EXPECT_FALSE(record.isCurrent());
    EXPECT_TRUE(record.mayBeCurrent());
    const auto before = askFromAnotherThread(record);
    EXPECT_FALSE(before.isCurrent);
    EXPECT_TRUE(before.mayBeCurrent);

    // Another thread cannot make the record.
    std::thread other([&] { record.noteIfCurrent(); });
    other.join();
    EXPECT_FALSE(record.isCurrent());

    record.noteIfCurrent();
    EXPECT_TRUE(record.isCurrent());
    EXPECT_TRUE(record.mayBeCurrent());
    const auto after = askFromAnotherThread(record);
    EXPECT_FALSE(after.isCurrent);
    EXPECT_FALSE(after.mayBeCurrent);
}
} // namespace
