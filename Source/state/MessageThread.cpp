/*
 * Records the message thread's ID in an atomic, so any thread can compare against it without a
 * lock.
 */
#include "state/MessageThread.h"

#include <juce_events/juce_events.h>

namespace tova
{
void MessageThread::noteIfCurrent()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        thread.store(juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
}

bool MessageThread::isCurrent() const
{
    const auto current = juce::Thread::getCurrentThreadId();
    // The null check keeps isCurrent false before any record, even where the current ID is null.
    return current != nullptr && current == thread.load(std::memory_order_relaxed);
}

bool MessageThread::mayBeCurrent() const
{
    const auto recorded = thread.load(std::memory_order_relaxed);
    return recorded == nullptr || recorded == juce::Thread::getCurrentThreadId();
}
} // namespace tova
