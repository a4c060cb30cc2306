#pragma once

#include "Automation.h"
#include "InputAudio.h"
#include "ProgressBar.h"
#include "WavOutput.h"

#include "PluginProcessor.h"

namespace trillix::render
{
// How the processor is hosted for one render.
struct HostSettings
{
    double tempo = 120.0;
    // The host's block sizes, used in turn: one size for a steady host, several for one whose
    // blocks vary.
    std::vector<int> blockSizes{512};
    bool compensateLatency = true;
    double longestTailSeconds = 16.0;

    int largestBlock() const;
};

// Hosts a processor offline, as a host would for a bounce: prepares it for the input's rate,
// channel count and block size, streams the input through it block by block, and writes the
// result, moving parameters where the automation says. The reported latency is removed by default (the output
// lines up with the input), and after the input the processor runs on until its echo has died away, up to the
// longest tail allowed.
class OfflineRender
{
public:
    // Output at or below this level (-90 dBFS) counts as silence when the tail ends.
    static constexpr float silence = 3.1622776e-5f;
    // The tail may be quiet between two echoes; it ends after the echo delay plus this much
    // silence.
    static constexpr double quietMarginSeconds = 0.5;

    OfflineRender(TOVAProcessor& processor, InputAudio& input, const HostSettings& settings,
                  Automation automation = {});

    void run(WavOutput& output, ProgressBar& progress);

private:
    class PlayHead : public juce::AudioPlayHead
    {
    public:
        double bpm = 120.0;
        juce::int64 position = 0;
        juce::Optional<PositionInfo> getPosition() const override;
    };

    void prepare();
    int nextBlockSize();
    void processBlock(int n);
    void renderInput(WavOutput& output, ProgressBar& progress);
    void renderTail(WavOutput& output);
    int tailWindowSamples() const;

    TOVAProcessor& processor;
    InputAudio& input;
    HostSettings settings;
    Automation automation;
    size_t blockIndex = 0;
    PlayHead playHead;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    int latency = 0;
};
} // namespace trillix::render
