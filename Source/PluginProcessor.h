#pragma once

#include "engine/ChipEngine.h"
#include "state/ChosenProgram.h"
#include "state/CompareSlots.h"
#include "state/MessageThread.h"
#include "state/MidiLearnManager.h"
#include "state/Parameters.h"
#include "state/PresetFile.h"
#include "state/UndoHistory.h"

#include <ProductIdentity.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The object the host talks to: parameters, the sound engine and the reported latency, and the
// state around them: the saved chunk, factory programs, user presets, A/B compare, undo and
// MIDI learn.
class TOVAProcessor final : public juce::AudioProcessor,
                            public TOVAPresetFile::Holder,
                            private juce::AudioProcessorValueTreeState::Listener,
                            private juce::Timer
{
public:
    // The type of the parameter tree: root of the state chunk and of every preset file.
    static constexpr const char* stateType = TOVAProduct::key;
    static constexpr double tailSeconds = 16.0;
    // How often the message thread picks up what the audio thread left for it (a latency change,
    // a program the host chose).
    static constexpr int messagePollHz = 30;
    static constexpr int undoDepth = 128;

    using Slot = tova::CompareSlots::Slot;

    TOVAProcessor();
    ~TOVAProcessor() override;

    const juce::String getName() const override { return TOVAProduct::name; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    double getTailLengthSeconds() const override { return tailSeconds; }

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;

    // The factory presets are the host's programs. A program chosen on any thread is heard from
    // the next block processed; loading it into the parameters is one undo step, made on the
    // message thread at once or, for a choice from another thread (VST3 hosts send the program
    // inside their process call), shortly after.
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram.load(); }
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}

    // Where the current settings came from: "user:" and a preset name, or "program:" and an index.
    juce::String presetTag() const;
    void applyPresetTag(const juce::String& tag);
    juce::String getUserPresetName() const;
    void setUserPresetName(const juce::String& name) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // User preset documents: the settings to save, and applying a loaded document (one undo step).
    std::unique_ptr<juce::XmlElement> userPresetXml() override;
    bool loadUserPresetState(const juce::XmlElement& xml, const juce::String& name) override;
    void resetToDefaults();

    // A/B compare. Message thread, except the stored form, which a state save or restore uses.
    Slot getActiveSlot() const { return compare.active(); }
    void selectCompareSlot(Slot slot);
    void copyAToB();
    tova::Snapshot getOtherSlot() const { return compare.other(); }
    juce::ValueTree writeCompare() const;
    void readCompare(const juce::ValueTree& stored);

    // The engine settings for the current parameter values; safe on any thread.
    tova::ChipSettings readSettings() const;

    // Reports 0 samples with LIVE on and the engine's look-ahead otherwise. Message thread.
    void updateLatency();

    juce::AudioProcessorValueTreeState& getParameters() { return parameters; }
    tova::ChipEngine& getEngine() { return engine; }
    tova::UndoHistory& getUndoHistory() { return undoHistory; }
    MidiLearnManager& getMidiLearn() { return midiLearn; }

private:
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void timerCallback() override;
    int wantedLatency() const;
    void captureHostTempo();
    void requestLatencyUpdate();
    void loadProgram(int index);
    juce::ValueTree stateWithProgram();
    void announceRestoredValues();
    static bool isProgramIndex(int index);

    juce::AudioProcessorValueTreeState parameters;
    tova::ChipEngine engine;
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::atomic<double> lastHostTempo{0.0};
    std::atomic<bool> latencyChangePending{false};
    std::atomic<int> currentProgram{0};
    tova::MessageThread messageThread;
    tova::UndoHistory undoHistory{*this, undoDepth, messageThread};
    MidiLearnManager midiLearn{parameters, messageThread};
    tova::CompareSlots compare;

    // Hosts may load programs from any thread, so the name is guarded for the editor's reads.
    mutable juce::SpinLock presetNameLock;
    juce::String userPresetName;

    // The parameters' raw values in the order of TOVAParams::allIds.
    std::array<std::atomic<float>*, std::tuple_size_v<tova::EngineValues>> raw{};
    tova::ChosenProgram chosenProgram{parameters};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TOVAProcessor)
};
