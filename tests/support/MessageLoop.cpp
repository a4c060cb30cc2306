#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's Linux message loop step; the public modal loop is compiled out in this plug-in.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace trillix::test
{
bool runMessagesUntil(const std::function<bool()>& condition, int limitMilliseconds)
{
    jassert(juce::MessageManager::existsAndIsCurrentThread());
    const auto giveUpAt = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(limitMilliseconds);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}
} // namespace trillix::test
