#pragma once

#include "state/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tova
{
// The two settings slots of the A/B comparison. Only one slot lives in the parameters; the other
// is kept here with its own undo stacks. The lock guards the slot kept aside and which slot is
// shown, so that a state save on another thread always sees a matching pair.
class CompareSlots
{
public:
    enum class Slot
    {
        A = 0,
        B = 1
    };

    static inline const juce::Identifier stateType{"COMPARE"};

    Slot active() const;
    Snapshot other() const;

    // Shows the given slot and keeps the current settings aside for the slot being left. Returns
    // the settings to show: the stored ones, or the current ones on a slot's first visit.
    Snapshot show(Slot slot, const Snapshot& current);

    // Stores new settings for the slot not shown and returns what it held before.
    Snapshot replaceOther(Snapshot replacement);

    // The stored form: element "COMPARE" with "active", and "OTHER" with one "P" per value.
    juce::ValueTree toValueTree(const juce::Array<juce::AudioProcessorParameter*>& parameters) const;

    // Takes the stored form back; an invalid tree means slot A shown and nothing kept aside.
    // Values missing from it take the parameter's default, the rest are limited to 0..1.
    void restore(const juce::ValueTree& compare,
                 const juce::Array<juce::AudioProcessorParameter*>& parameters);

    // The undo history of the slot not shown. Message thread only, so not under the lock.
    UndoHistory::Stacks otherStacks;

private:
    mutable juce::CriticalSection lock;
    Slot activeSlot = Slot::A;
    Snapshot otherSlot;
};
} // namespace tova
