#pragma once

#include "state/MessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

namespace tova
{
// Every parameter's normalised value, in processor order, plus the preset tag at that moment.
struct Snapshot
{
    std::vector<float> values;
    juce::String tag;

    bool isEmpty() const { return values.empty(); }

    // Values compare exactly; a NaN on either side never matches.
    bool operator==(const Snapshot& other) const;
    bool operator!=(const Snapshot& other) const { return !(*this == other); }
};

// Undo and redo of whole-settings snapshots. A gesture starting on the message thread records
// the settings from just before the edit; bulk changes take an explicit checkpoint and hold a
// ScopedSuspend while they move many parameters, so each of them is a single step.
class UndoHistory final : private juce::AudioProcessorParameter::Listener
{
public:
    // The part of a history that belongs to one compare slot; swapped as a whole.
    struct Stacks
    {
        std::vector<Snapshot> undoStack; // oldest first
        std::vector<Snapshot> redoStack; // the last entry is the next redo
        Snapshot baseline;               // the settings at the last checkpoint, undo or redo
    };

    // Keeps gesture starts from making checkpoints while it lives.
    class ScopedSuspend
    {
    public:
        explicit ScopedSuspend(UndoHistory& historyToSuspend);
        ~ScopedSuspend();
        ScopedSuspend(const ScopedSuspend&) = delete;
        ScopedSuspend& operator=(const ScopedSuspend&) = delete;

    private:
        UndoHistory& history;
    };

    // Checkpoints, undo, redo and applying a snapshot belong to the message thread.
    UndoHistory(juce::AudioProcessor& processor, int maximumDepth, const MessageThread& messageThread);
    ~UndoHistory() override;

    std::function<juce::String()> captureTag;
    std::function<void(const juce::String&)> applyTag;

    Snapshot capture() const;
    void apply(const Snapshot& snapshot);

    void checkpoint();
    void dropStaleFuture();
    int firstDifferentFromNow() const;

    void undo();
    void redo();
    void clear();

    bool canUndo() const { return firstDifferentFromNow() >= 0; }
    bool canRedo() const { return !stacks.redoStack.empty() && capture() == stacks.baseline; }

    // Appends one undo step to the given stacks, dropping the oldest beyond the depth.
    void pushUndoStep(Stacks& target, Snapshot step) const;

    void swapStacks(Stacks& other) { std::swap(stacks, other); }

private:
    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    juce::Array<juce::AudioProcessorParameter*> parameters;
    bool applying = false;
    // Atomic because hosts may load a program, which suspends the history, from another thread.
    std::atomic<int> suspendCount{0};
    Stacks stacks;
    int depth;
    const MessageThread& messageThread;

    JUCE_DECLARE_NON_COPYABLE(UndoHistory)
};
} // namespace tova
