/*
 * Pumps the message queue in 1 ms passes, from the message thread only, until a condition holds or
 * a time limit passes.
 */
#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

namespace trillix::test
{
bool runMessagesUntil(const std::function<bool()>& condition, int limitMilliseconds)
{
    auto* messages = juce::MessageManager::getInstance();
    jassert(messages->isThisTheMessageThread());
    const auto giveUpAt = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(limitMilliseconds);
    // The condition is tested before each pass, so one that is already true dispatches nothing.
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return false;
        messages->runDispatchLoopUntil(1);
    }
    return true;
}
} // namespace trillix::test
