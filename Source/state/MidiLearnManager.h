#pragma once

#include "state/MessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

// Maps MIDI controllers (a control change number on one channel) to parameters.
//
// The audio thread sees the MIDI; the message thread owns the mappings and sets the parameters.
// They share only a fixed table of atomic parameter pointers, a lock-free queue of values and a
// few atomic fields, so the audio thread never allocates, locks or waits. Values from MIDI are
// set without gestures and therefore never become undo steps.
class MidiLearnManager final : private juce::Timer
{
public:
    struct Mapping
    {
        int cc = -1;
        int channel = -1;
        juce::String paramID;
    };

    enum class State
    {
        Idle = 0,      // not learning
        Listening = 1, // waiting for the first control change
        Captured = 2,  // a controller was heard; the editor names the parameter
        Learned = 3    // the mapping was made
    };

    static constexpr int numChannels = 16;
    static constexpr int numControllers = 128;
    static constexpr int queueCapacity = 512;
    static constexpr int timerHz = 60;
    static inline const juce::Identifier stateType{"MIDI_MAPPINGS"};

    MidiLearnManager(juce::AudioProcessorValueTreeState& parameterTree,
                     const tova::MessageThread& messageThread);
    ~MidiLearnManager() override;

    // Run on the message thread after every change of state; may be empty.
    std::function<void()> onStateChange;

    // Audio thread, first thing in every block.
    void processMidi(const juce::MidiBuffer& midi);

    // Message thread, 60 times a second: sets queued values and hands a caught controller on.
    void timerCallback() override;
    void applyPendingValues();

    void startLearn();
    void completeLearn(const juce::String& paramID);
    void cancel();
    void setState(State newState);
    State getState() const { return state; }

    bool getMappingFor(const juce::String& paramID, int& cc, int& channel) const;
    std::vector<Mapping> getMappings() const;
    void removeMapping(const juce::String& paramID);
    void clearAllMappings();

    void rebuildAtomicTable();
    void saveToState();
    void restoreFromState();

    // Guards the mapping list and the mappings element of the live tree. A host may save or
    // restore the state on any thread while the message thread learns a controller, so the
    // processor holds it around every copy and replace of the tree. Never taken on the audio
    // thread.
    juce::CriticalSection& getTreeLock() const { return treeLock; }

private:
    struct PendingValue
    {
        juce::RangedAudioParameter* parameter = nullptr;
        float value = 0.0f;
    };

    static int tableIndex(int channel, int cc) { return (channel - 1) * numControllers + cc; }
    void queueValue(juce::RangedAudioParameter* parameter, float value);
    void removeWhere(const std::function<bool(const Mapping&)>& matches);

    juce::AudioProcessorValueTreeState& tree;
    const tova::MessageThread& messageThread;
    mutable juce::CriticalSection treeLock;
    std::vector<Mapping> mappings;
    std::array<std::atomic<juce::RangedAudioParameter*>, numChannels * numControllers> learnTable{};

    // One slot more than the capacity: the FIFO keeps one free to tell full from empty.
    juce::AbstractFifo pendingFifo{queueCapacity + 1};
    std::array<PendingValue, queueCapacity + 1> pendingValues{};

    std::atomic<bool> captured{false};
    std::atomic<int> capturedCC{-1};
    std::atomic<int> capturedChannel{-1};
    std::atomic<State> audioState{State::Idle};
    State state = State::Idle;
    int pendingCC = -1;
    int pendingChannel = -1;

    JUCE_DECLARE_NON_COPYABLE(MidiLearnManager)
};
