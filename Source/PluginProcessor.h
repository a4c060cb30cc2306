#pragma once

#include "Parameters.h"
#include "engine/ChipEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The object the host talks to: parameters, the sound engine and the reported latency.
class TOVAProcessor final : public juce::AudioProcessor,
                            private juce::AudioProcessorValueTreeState::Listener,
                            private juce::Timer
{
public:
    static constexpr const char* productName = "Trillix 8-Bit Effect";
    static constexpr const char* versionString = "1.0.0";
    static constexpr double tailSeconds = 16.0;
    static constexpr int latencyPollHz = 30;

    TOVAProcessor();
    ~TOVAProcessor() override;

    const juce::String getName() const override { return productName; }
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

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // The engine settings for the current parameter values; safe on any thread.
    tova::ChipSettings readSettings() const;

    // Reports 0 samples with LIVE on and the engine's look-ahead otherwise. Message thread.
    void updateLatency();

    juce::AudioProcessorValueTreeState& getParameters() { return parameters; }
    tova::ChipEngine& getEngine() { return engine; }
    double getLastHostTempo() const { return lastHostTempo.load(std::memory_order_relaxed); }

private:
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void timerCallback() override;
    int wantedLatency() const;
    void captureHostTempo();

    juce::AudioProcessorValueTreeState parameters;
    tova::ChipEngine engine;
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::atomic<double> lastHostTempo{0.0};
    std::atomic<bool> latencyChangePending{false};

    struct RawValues
    {
        std::atomic<float>*chip, *crunch, *echo, *octave, *type, *mix, *input, *output, *bypass, *live;
    };
    RawValues raw;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TOVAProcessor)
};
