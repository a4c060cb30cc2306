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

int HostSettings::largestBlock() const
{
    return *std::max_element(blockSizes.begin(), blockSizes.end());
}

OfflineRender::OfflineRender(TOVAProcessor& hosted, InputAudio& source, const HostSettings& hostSettings,
                             Automation moves)
    : processor(hosted)
    , input(source)
    , settings(hostSettings)
    , automation(std::move(moves))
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
    const auto largest = settings.largestBlock();
    processor.setRateAndBufferSizeDetails(input.sampleRate(), largest);
    processor.prepareToPlay(input.sampleRate(), largest);

    block.setSize(channels, largest);
    latency = processor.getLatencySamples();
    automation.place(input.sampleRate());
}

int OfflineRender::nextBlockSize()
{
    const auto size = settings.blockSizes[blockIndex];
    blockIndex = (blockIndex + 1) % settings.blockSizes.size();
    return size;
}

// One host block, handed to the processor in pieces where automation moves a parameter inside
// it, as a host with sample-accurate automation splits its cycle.
void OfflineRender::processBlock(int n)
{
    for (int done = 0; done < n;)
    {
        automation.applyDue(processor, playHead.position);
        const auto piece =
            static_cast<int>(std::min<juce::int64>(n - done, automation.samplesUntilNext(playHead.position)));
        juce::AudioBuffer<float> view(block.getArrayOfWritePointers(), block.getNumChannels(), done, piece);
        processor.processBlock(view, midi);
        playHead.position += piece;
        done += piece;
    }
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

    for (juce::int64 position = 0; position < end;)
    {
        interruption::stopWhenRequested();
        const auto n = static_cast<int>(std::min<juce::int64>(nextBlockSize(), end - position));
        input.read(block, position, n);
        processBlock(n);

        const auto first = std::clamp<juce::int64>(skip - position, 0, n);
        output.write(block, static_cast<int>(first), n - static_cast<int>(first));
        position += n;
        progress.show(static_cast<double>(position) / static_cast<double>(end));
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
    for (int position = 0, n = 0; position < longest && position - audibleEnd < window; position += n)
    {
        interruption::stopWhenRequested();
        n = std::min(nextBlockSize(), longest - position);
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
