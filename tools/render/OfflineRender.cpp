#include "OfflineRender.h"

#include "Interruption.h"
#include "RenderError.h"

namespace trillix::render
{
juce::Optional<juce::AudioPlayHead::PositionInfo> OfflineRender::PlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm(bpm);
    info.setTimeInSamples(position);
    info.setIsPlaying(true);
    return info;
}

OfflineRender::OfflineRender(TOVAProcessor& hosted, InputAudio& source, const HostSettings& hostSettings)
    : processor(hosted)
    , input(source)
    , settings(hostSettings)
{
}

void OfflineRender::prepare()
{
    const auto channels = input.numChannels();
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    processor.setBusesLayout(layout);

    playHead.bpm = settings.tempo;
    processor.setPlayHead(&playHead);
    processor.setNonRealtime(true);
    processor.setRateAndBufferSizeDetails(input.sampleRate(), settings.blockSize);
    processor.prepareToPlay(input.sampleRate(), settings.blockSize);

    block.setSize(channels, settings.blockSize);
    latency = processor.getLatencySamples();
}

void OfflineRender::processBlock(int n)
{
    juce::AudioBuffer<float> view(block.getArrayOfWritePointers(), block.getNumChannels(), 0, n);
    processor.processBlock(view, midi);
    playHead.position += n;
}

void OfflineRender::run(WavOutput& output, ProgressBar& progress)
{
    prepare();
    renderInput(output, progress);
    renderTail(output);
    processor.releaseResources();
}

// Everything the processor puts out while the input, and then its look-ahead, passes
// through. With compensation the first `latency` samples (the look-ahead filling up) are
// dropped, so input sample k comes out as output sample k.
void OfflineRender::renderInput(WavOutput& output, ProgressBar& progress)
{
    const auto end = input.length() + latency;
    const juce::int64 skip = settings.compensateLatency ? latency : 0;

    for (juce::int64 position = 0; position < end; position += settings.blockSize)
    {
        interruption::stopWhenRequested();
        const auto n = static_cast<int>(std::min<juce::int64>(settings.blockSize, end - position));
        input.read(block, position, n);
        processBlock(n);

        const auto first = std::clamp<juce::int64>(skip - position, 0, n);
        output.write(block, static_cast<int>(first), n - static_cast<int>(first));
        progress.show(static_cast<double>(position + n) / static_cast<double>(end));
    }
}

// Runs the processor on silence until the output has stayed silent for longer than the gap
// between two echoes, then writes the tail up to its last audible sample.
void OfflineRender::renderTail(WavOutput& output)
{
    const auto longest = static_cast<int>(settings.longestTailSeconds * input.sampleRate());
    if (longest <= 0)
        return;

    juce::AudioBuffer<float> tail(input.numChannels(), longest);
    const auto window = tailWindowSamples();
    int audibleEnd = 0;
    for (int position = 0; position < longest && position - audibleEnd < window;
         position += settings.blockSize)
    {
        interruption::stopWhenRequested();
        const auto n = std::min(settings.blockSize, longest - position);
        block.clear();
        processBlock(n);
        for (int channel = 0; channel < tail.getNumChannels(); ++channel)
        {
            tail.copyFrom(channel, position, block, channel, 0, n);
            const auto* samples = block.getReadPointer(channel);
            for (int i = 0; i < n; ++i)
                if (std::abs(samples[i]) > silence)
                    audibleEnd = std::max(audibleEnd, position + i + 1);
        }
    }
    output.write(tail, 0, audibleEnd);
}

int OfflineRender::tailWindowSamples() const
{
    const auto echoDelay = processor.getEngine().getEchoDelaySamples();
    return static_cast<int>(echoDelay + quietMarginSeconds * input.sampleRate());
}
} // namespace trillix::render
