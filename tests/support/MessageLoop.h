#pragma once

#include <functional>

namespace trillix::test
{
// Runs the message thread's queue (timers, asynchronous updates) from a test on that thread
// until the condition holds. The time limit only stops a test that would otherwise hang;
// nothing is measured. Returns whether the condition held.
bool runMessagesUntil(const std::function<bool()>& condition, int limitMilliseconds = 20000);
} // namespace trillix::test
