#pragma once

#include "PluginProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>

namespace trillix::test
{
// Drives the real processor as a host would: prepare, set parameters, process in blocks.
class ProcessorHarness
{
public:
    explicit ProcessorHarness(int numChannels = 2);

    TOVAProcessor& processor() { return *plugin; }

    void prepare(double sampleRate, int blockSize);

    // Sets a parameter from its plain value (0.5, -6 dB, a choice index) as an automation
    // gesture would, notifying the host and the listeners.
    void set(const char* id, float plainValue);

    // Sets a parameter from its plain value as a user edit does: inside a change gesture, on the
    // calling thread (the message thread in unit tests), so the undo history sees it.
    void edit(const char* id, float plainValue);

    // The parameter's current value in its own units (a choice index, decibels, 0..1).
    float plain(const char* id) const;

    // Processes one block of silence of the prepared size that carries these MIDI messages.
    void processMidi(const juce::MidiBuffer& midi);

    // Maps a controller to a parameter through the learning cycle as the editor drives it: learn,
    // one block carrying the controller, a timer tick, completion. Needs a prepared processor.
    void learnController(const char* id, int channel, int cc);

    // The processor's state chunk, as a host would save it.
    juce::MemoryBlock saveState();

    // Processes the whole buffer in host blocks of the prepared size.
    void process(juce::AudioBuffer<float>& buffer);

    // Gives the host a tempo from now on; an empty value removes the play head's tempo.
    void setTempo(std::optional<double> bpm);

    double sampleRate() const { return rate; }
    int blockSize() const { return block; }

private:
    class PlayHead : public juce::AudioPlayHead
    {
    public:
        std::optional<double> bpm;
        juce::Optional<PositionInfo> getPosition() const override;
    };

    std::unique_ptr<TOVAProcessor> plugin;
    PlayHead playHead;
    double rate = 48000.0;
    int block = 512;
};
} // namespace trillix::test
