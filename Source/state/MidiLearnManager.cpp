/*
 * Maps MIDI control changes to parameters, learns a mapping from the next controller moved, and
 * drives mapped parameters from the audio thread without locks. On the audio thread, processMidi
 * either captures one control change in atomics while listening, or looks each change up in
 * learnTable and queues its scaled value. The message thread's timer drains that queue into the
 * parameters and turns a capture into the Captured state, after which completeLearn stores the
 * mapping. The mapping list sits under treeLock, is mirrored into learnTable and is saved as a
 * child of the tree's state.
 */
#include "state/MidiLearnManager.h"

namespace
{
const juce::Identifier mapType{"MAP"};
const juce::Identifier ccAttribute{"cc"};
const juce::Identifier channelAttribute{"ch"};
const juce::Identifier paramAttribute{"param"};

// A control change read straight from the raw bytes, so the audio thread builds no message.
struct ControlChange
{
    int channel = 0; // 1 to 16
    int number = 0;
    int value = 0;
};

// Status bytes B0 to BF are control changes, and the low nibble is the channel counted from zero,
// so B3 gives channel 4. Messages shorter than three bytes are refused before any data byte is
// read.
bool readControlChange(const juce::MidiMessageMetadata& event, ControlChange& change)
{
    if (event.numBytes < 3 || (event.data[0] & 0xf0) != 0xb0)
        return false;
    change.channel = (event.data[0] & 0x0f) + 1;
    change.number = event.data[1];
    change.value = event.data[2];
    return true;
}
} // namespace

MidiLearnManager::MidiLearnManager(juce::AudioProcessorValueTreeState& parameterTree,
                                   const tova::MessageThread& messageThreadRecord)
    : tree(parameterTree)
    , messageThread(messageThreadRecord)
{
    for (auto& entry : learnTable)
        entry.store(nullptr);
    pendingFifo.reset();
    startTimerHz(timerHz);
}

MidiLearnManager::~MidiLearnManager()
{
    // Stopped first, so no callback reaches members while they are being destroyed.
    stopTimer();
}

void MidiLearnManager::processMidi(const juce::MidiBuffer& midi)
{
    ControlChange change;

    if (audioState.load(std::memory_order_acquire) == State::Listening)
    {
        for (const auto event : midi)
        {
            // Once captured is set, later control changes in this block and following ones are
            // ignored until the timer takes the capture and clears it. The first controller moved
            // therefore wins.
            if (captured.load(std::memory_order_acquire) || !readControlChange(event, change))
                continue;
            capturedCC.store(change.number, std::memory_order_relaxed);
            capturedChannel.store(change.channel, std::memory_order_relaxed);
            captured.store(true, std::memory_order_release);
        }
        return;
    }

    for (const auto event : midi)
    {
        if (!readControlChange(event, change) || change.number >= numControllers)
            continue;
        auto* parameter = learnTable[static_cast<size_t>(tableIndex(change.channel, change.number))].load(
            std::memory_order_acquire);
        // Maps 0..127 to 0..1, so a value of 64 gives about 0.504.
        if (parameter != nullptr)
            queueValue(parameter, juce::jlimit(0.0f, 1.0f, static_cast<float>(change.value) / 127.0f));
    }
}

void MidiLearnManager::queueValue(juce::RangedAudioParameter* parameter, float value)
{
    // A full queue drops the event: the audio thread never waits for the message thread.
    pendingFifo.write(std::min(1, pendingFifo.getFreeSpace()))
        .forEach(
            [&](int index) {
                // forEach visits at most one index here, because the write asks for one slot or
                // none.
                pendingValues[static_cast<size_t>(index)] = {parameter, value};
            });
}

void MidiLearnManager::applyPendingValues()
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    // Takes everything queued so far in one read; values queued while this runs wait for the next
    // tick.
    const auto ready = pendingFifo.read(pendingFifo.getNumReady());
    ready.forEach(
        [this](int index)
        {
            const auto& pending = pendingValues[static_cast<size_t>(index)];
            if (pending.parameter != nullptr)
                pending.parameter->setValueNotifyingHost(pending.value);
        });
}

void MidiLearnManager::timerCallback()
{
    applyPendingValues();

    // A capture that arrives after learning was cancelled stays set until startLearn or cancel
    // clears it.
    if (state != State::Listening || !captured.load(std::memory_order_acquire))
        return;

    pendingCC = capturedCC.load(std::memory_order_relaxed);
    pendingChannel = capturedChannel.load(std::memory_order_relaxed);
    captured.store(false, std::memory_order_release);
    setState(State::Captured);
}

void MidiLearnManager::setState(State newState)
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    state = newState;
    // The audio thread reads only audioState, so the message-thread copy and the atomic are
    // changed together.
    audioState.store(newState, std::memory_order_release);
    if (onStateChange)
        onStateChange();
}

void MidiLearnManager::startLearn()
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    captured.store(false, std::memory_order_release);
    pendingCC = -1;
    pendingChannel = -1;
    setState(State::Listening);
}

void MidiLearnManager::completeLearn(const juce::String& paramID)
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    // Only a controller captured since the last startLearn can be stored; startLearn sets
    // pendingCC to -1 until the timer fills it in.
    if (state != State::Captured || pendingCC < 0 || paramID.isEmpty())
        return;

    const juce::ScopedLock scope(treeLock);
    // One controller drives at most one parameter, and a parameter answers to one controller.
    removeWhere([this, &paramID](const Mapping& m)
                { return (m.cc == pendingCC && m.channel == pendingChannel) || m.paramID == paramID; });
    // For example, if CC 7 on channel 1 drove one parameter, learning it for another leaves only
    // the new mapping.
    mappings.push_back({pendingCC, pendingChannel, paramID});
    // treeLock is a re-entrant juce::CriticalSection, so saveToState taking it again here does not
    // block.
    rebuildAtomicTable();
    saveToState();
    setState(State::Learned);
}

void MidiLearnManager::cancel()
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    captured.store(false, std::memory_order_release);
    setState(State::Idle);
}

std::vector<MidiLearnManager::Mapping> MidiLearnManager::getMappings() const
{
    const juce::ScopedLock scope(treeLock);
    return mappings;
}

bool MidiLearnManager::getMappingFor(const juce::String& paramID, int& cc, int& channel) const
{
    const juce::ScopedLock scope(treeLock);
    // Returns the first match. completeLearn keeps one mapping per parameter, but a restored list
    // may hold more.
    for (const auto& mapping : mappings)
    {
        if (mapping.paramID == paramID)
        {
            cc = mapping.cc;
            channel = mapping.channel;
            return true;
        }
    }
    return false;
}

void MidiLearnManager::removeWhere(const std::function<bool(const Mapping&)>& matches)
{
    mappings.erase(std::remove_if(mappings.begin(), mappings.end(), matches), mappings.end());
}

void MidiLearnManager::removeMapping(const juce::String& paramID)
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    const juce::ScopedLock scope(treeLock);
    const auto before = mappings.size();
    removeWhere([&paramID](const Mapping& m) { return m.paramID == paramID; });
    if (mappings.size() == before)
        return;
    rebuildAtomicTable();
    saveToState();
}

void MidiLearnManager::clearAllMappings()
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    const juce::ScopedLock scope(treeLock);
    mappings.clear();
    rebuildAtomicTable();
    saveToState();
}

void MidiLearnManager::rebuildAtomicTable()
{
    for (auto& entry : learnTable)
        entry.store(nullptr, std::memory_order_release);

    for (const auto& mapping : mappings)
    {
        // Entries outside channels 1..numChannels or controllers 0..numControllers-1, and IDs with
        // no parameter, stay in mappings but get no table entry.
        const auto validChannel = mapping.channel >= 1 && mapping.channel <= numChannels;
        const auto validCC = mapping.cc >= 0 && mapping.cc < numControllers;
        if (!validChannel || !validCC)
            continue;
        if (auto* parameter = tree.getParameter(mapping.paramID))
            learnTable[static_cast<size_t>(tableIndex(mapping.channel, mapping.cc))].store(
                parameter, std::memory_order_release);
    }
}

void MidiLearnManager::saveToState()
{
    const juce::ScopedLock scope(treeLock);
    // The old child is removed before the new one is appended, so the state holds a single child
    // of this type.
    tree.state.removeChild(tree.state.getChildWithName(stateType), nullptr);

    juce::ValueTree stored(stateType);
    for (const auto& mapping : mappings)
    {
        juce::ValueTree map(mapType);
        map.setProperty(ccAttribute, mapping.cc, nullptr);
        map.setProperty(channelAttribute, mapping.channel, nullptr);
        map.setProperty(paramAttribute, mapping.paramID, nullptr);
        stored.appendChild(map, nullptr);
    }
    tree.state.appendChild(stored, nullptr);
}

void MidiLearnManager::restoreFromState()
{
    const juce::ScopedLock scope(treeLock);
    mappings.clear();
    // Every child counts, whatever its name; entries the table cannot use stay in the list, so
    // they are written back unchanged, but drive nothing.
    for (const auto& map : tree.state.getChildWithName(stateType))
        mappings.push_back({static_cast<int>(map.getProperty(ccAttribute, -1)),
                            static_cast<int>(map.getProperty(channelAttribute, -1)),
                            map[paramAttribute].toString()});
    // A missing cc or ch attribute reads as -1, and rebuildAtomicTable skips it.
    rebuildAtomicTable();
}
