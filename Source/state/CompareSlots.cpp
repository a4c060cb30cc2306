/*
 * Keeps the A/B slot set aside, and which slot is shown, behind one lock, and converts both to a
 * value tree and back. show and replaceOther swap snapshots under the lock. toValueTree pairs each
 * stored value with a parameter by position and writes its ID. restore matches values back by ID,
 * so parameters that changed order between save and load still get their own values.
 */
#include "state/CompareSlots.h"

#include "state/DocumentReader.h"

namespace tova
{
namespace
{
const juce::Identifier otherType{"OTHER"};
const juce::Identifier valueType{"P"};
const juce::Identifier activeAttribute{"active"};
const juce::Identifier presetAttribute{"preset"};
const juce::Identifier idAttribute{"id"};
const juce::Identifier valueAttribute{"v"};

// A parameter without an ID gives an empty string, which toValueTree skips and storedValue never
// matches.
juce::String idOf(const juce::AudioProcessorParameter* parameter)
{
    const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*>(parameter);
    return withId != nullptr ? withId->getParameterID() : juce::String();
}

// The first "P" child whose id matches supplies the value, read with finiteNumber and held to
// 0..1. A missing or unreadable value, or no match at all, gives the parameter's default.
float storedValue(const juce::ValueTree& other, const juce::AudioProcessorParameter& parameter)
{
    const auto fallback = parameter.getDefaultValue();
    const auto id = idOf(&parameter);
    for (const auto& child : other)
        if (child.hasType(valueType) && id.isNotEmpty() && child[idAttribute].toString() == id)
            return child.hasProperty(valueAttribute)
                       ? juce::jlimit(0.0f, 1.0f,
                                      document::finiteNumber(child[valueAttribute]).value_or(fallback))
                       : fallback;
    return fallback;
}
} // namespace

CompareSlots::Slot CompareSlots::active() const
{
    const juce::ScopedLock scope(lock);
    return activeSlot;
}

Snapshot CompareSlots::other() const
{
    const juce::ScopedLock scope(lock);
    return otherSlot;
}

Snapshot CompareSlots::show(Slot slot, const Snapshot& current)
{
    const juce::ScopedLock scope(lock);
    // On a slot's first visit nothing is kept aside yet, so both slots start from the current
    // settings.
    auto target = otherSlot.isEmpty() ? current : otherSlot;
    otherSlot = current;
    activeSlot = slot;
    return target;
}

Snapshot CompareSlots::replaceOther(Snapshot replacement)
{
    const juce::ScopedLock scope(lock);
    std::swap(otherSlot, replacement);
    return replacement;
}

juce::ValueTree CompareSlots::toValueTree(const juce::Array<juce::AudioProcessorParameter*>& parameters) const
{
    const juce::ScopedLock scope(lock);

    juce::ValueTree compare(stateType);
    compare.setProperty(activeAttribute, activeSlot == Slot::B ? "B" : "A", nullptr);

    if (otherSlot.isEmpty())
        return compare;

    juce::ValueTree other(otherType);
    other.setProperty(presetAttribute, otherSlot.tag, nullptr);
    // Only as many values as there are both parameters and stored values are written. Parameters
    // past a shorter snapshot are left out, and restore gives them defaults.
    const auto count = std::min(static_cast<size_t>(parameters.size()), otherSlot.values.size());
    for (size_t j = 0; j < count; ++j)
    {
        const auto id = idOf(parameters[static_cast<int>(j)]);
        if (id.isEmpty())
            continue;
        juce::ValueTree value(valueType);
        value.setProperty(idAttribute, id, nullptr);
        value.setProperty(valueAttribute, static_cast<double>(otherSlot.values[j]), nullptr);
        other.appendChild(value, nullptr);
    }
    compare.appendChild(other, nullptr);
    return compare;
}

void CompareSlots::restore(const juce::ValueTree& compare,
                           const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    // The tree is read before the lock is taken, so the lock covers only the two assignments.
    Snapshot stored;
    if (const auto other = compare.getChildWithName(otherType); other.isValid())
    {
        stored.tag = other[presetAttribute].toString();
        for (const auto* parameter : parameters)
            stored.values.push_back(storedValue(other, *parameter));
    }

    // Anything but "B", including a missing attribute, shows slot A.
    const auto showB = compare[activeAttribute].toString() == "B";

    const juce::ScopedLock scope(lock);
    otherSlot = std::move(stored);
    activeSlot = showB ? Slot::B : Slot::A;
}
} // namespace tova
