#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace tova
{
// Which thread is the message thread, as the processor recorded it. Any thread may ask without
// taking a lock; the framework's own test takes one, which the audio thread must not. The
// record is made when the processor is built on the message thread and on every tick of its
// timer there; until then no thread is known to be it.
class MessageThread
{
public:
    // Records the calling thread when it is the framework's message thread.
    void noteIfCurrent();

    // The calling thread is the recorded message thread.
    bool isCurrent() const;

    // The calling thread may be the message thread: it is, or none has been recorded yet.
    bool mayBeCurrent() const;

private:
    std::atomic<juce::Thread::ThreadID> thread{nullptr};
};
} // namespace tova

// At the entry points that only the message thread may call: debug builds stop at a call from
// another thread. Audio-thread entry points carry none. Release builds still name the record,
// so that a class whose only use of it is this check builds without warnings.
#if JUCE_DEBUG
#define TOVA_MESSAGE_THREAD_ONLY(record) jassert((record).mayBeCurrent())
#else
#define TOVA_MESSAGE_THREAD_ONLY(record) juce::ignoreUnused(record)
#endif
