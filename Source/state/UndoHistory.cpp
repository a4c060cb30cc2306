/*
 * Records undo and redo history over the normalised values of every processor parameter plus an
 * optional tag. When a gesture starts on the message thread, a checkpoint stores the state before
 * the edit. undo returns to the newest stored snapshot that differs from the current state and
 * pushes the current state onto redo; redo reverses that. baseline holds the state the history
 * last recorded or restored, and any drift from it clears redo before the next operation. apply
 * sets applying so its own gestures add no checkpoints, and ScopedSuspend does the same for other
 * callers.
 */
#include "state/UndoHistory.h"

namespace tova
{
bool Snapshot::operator==(const Snapshot& other) const
{
    // Tags are part of equality, so equal values with different tags count as different steps.
    if (values.size() != other.values.size() || tag != other.tag)
        return false;

    for (size_t i = 0; i < values.size(); ++i)
        if (!(values[i] == other.values[i]))
            return false;

    return true;
}

UndoHistory::ScopedSuspend::ScopedSuspend(UndoHistory& historyToSuspend)
    : history(historyToSuspend)
{
    // Suspends nest, and recording resumes only when every one has ended.
    ++history.suspendCount;
}

UndoHistory::ScopedSuspend::~ScopedSuspend()
{
    --history.suspendCount;
}

UndoHistory::UndoHistory(juce::AudioProcessor& processor, int maximumDepth,
                         const MessageThread& messageThreadRecord)
    : parameters(processor.getParameters())
    , depth(maximumDepth)
    , messageThread(messageThreadRecord)
{
    // The parameter list is taken once here, and listening to every parameter delivers each
    // gesture start.
    for (auto* parameter : parameters)
        parameter->addListener(this);
}

UndoHistory::~UndoHistory()
{
    for (auto* parameter : parameters)
        parameter->removeListener(this);
}

Snapshot UndoHistory::capture() const
{
    Snapshot snapshot;
    snapshot.values.reserve(static_cast<size_t>(parameters.size()));
    for (auto* parameter : parameters)
        snapshot.values.push_back(parameter->getValue());
    if (captureTag)
        snapshot.tag = captureTag();
    return snapshot;
}

void UndoHistory::apply(const Snapshot& snapshot)
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    const juce::ScopedValueSetter<bool> markApplying(applying, true);

    // If the counts differ, only the common leading parameters are restored.
    const auto count = std::min(snapshot.values.size(), static_cast<size_t>(parameters.size()));
    for (size_t j = 0; j < count; ++j)
    {
        auto* parameter = parameters[static_cast<int>(j)];
        const auto stored = snapshot.values[j];
        // Parameters already at the stored value are skipped, so they raise no host gesture.
        if (parameter->getValue() == stored)
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(stored);
        parameter->endChangeGesture();
    }

    if (applyTag)
        applyTag(snapshot.tag);
}

void UndoHistory::pushUndoStep(Stacks& target, Snapshot step) const
{
    target.undoStack.push_back(std::move(step));
    // The oldest step is dropped once the stack exceeds the depth. With depth 3, a fourth push
    // removes the first.
    if (target.undoStack.size() > static_cast<size_t>(std::max(0, depth)))
        target.undoStack.erase(target.undoStack.begin());
}

void UndoHistory::checkpoint()
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    dropStaleFuture();
    auto now = capture();
    // A checkpoint equal to the newest step is not pushed again, so two gestures with no change
    // between them leave one step.
    if (stacks.undoStack.empty() || stacks.undoStack.back() != now)
        pushUndoStep(stacks, now);
    stacks.baseline = std::move(now);
}

void UndoHistory::dropStaleFuture()
{
    // Redo stays valid only while the current state still equals the baseline.
    if (!stacks.redoStack.empty() && capture() != stacks.baseline)
        stacks.redoStack.clear();
}

int UndoHistory::firstDifferentFromNow() const
{
    const auto now = capture();
    // The scan starts from the newest step and skips steps equal to now. With [A, B, C] and now
    // equal to C, it returns 1, which points at B.
    for (auto j = static_cast<int>(stacks.undoStack.size()) - 1; j >= 0; --j)
        if (stacks.undoStack[static_cast<size_t>(j)] != now)
            return j;
    return -1;
}

void UndoHistory::undo()
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    dropStaleFuture();
    auto now = capture();

    const auto j = firstDifferentFromNow();
    if (j < 0)
        return;

    stacks.redoStack.push_back(std::move(now));
    auto target = stacks.undoStack[static_cast<size_t>(j)];
    // Everything from j upward is removed, so both the target and any steps equal to now leave the
    // undo stack.
    stacks.undoStack.erase(stacks.undoStack.begin() + j, stacks.undoStack.end());

    apply(target);
    stacks.baseline = std::move(target);
}

void UndoHistory::redo()
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    dropStaleFuture();
    if (stacks.redoStack.empty())
        return;

    // Redo never trims: the steps it puts back were within the depth when they were taken.
    stacks.undoStack.push_back(capture());
    auto target = std::move(stacks.redoStack.back());
    stacks.redoStack.pop_back();

    apply(target);
    stacks.baseline = std::move(target);
}

void UndoHistory::clear()
{
    // The baseline is reset together with both stacks.
    stacks = {};
}

void UndoHistory::parameterGestureChanged(int, bool gestureIsStarting)
{
    // Host automation may report gestures from any thread; only the message thread edits here.
    if (!gestureIsStarting || !juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Gestures caused by apply or made under a ScopedSuspend are not recorded.
    if (!applying && suspendCount == 0)
        checkpoint();
}
} // namespace tova
