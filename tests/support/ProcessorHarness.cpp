/*
 * Wraps a processor with a fixed mono or stereo layout and a play head that reports only an
 * optional tempo. prepare stores the rate and block size that processMidi and process then use.
 * Parameters are set and read in plain units through the processor's parameter list.
 */
#include "support/ProcessorHarness.h"

namespace trillix::test
{
ProcessorHarness::ProcessorHarness(int numChannels)
    : plugin(std::make_unique<TOVAProcessor>())
{
    // Any channel count other than 1 gives stereo, on both input and output.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    plugin->setBusesLayout(layout);
    plugin->setPlayHead(&playHead);
}

void ProcessorHarness::prepare(double sampleRate, int blockSize)
{
    rate = sampleRate;
    block = blockSize;
    // Setting the rate and block size first means getSampleRate and getBlockSize already report
    // them inside prepareToPlay.
    plugin->setRateAndBufferSizeDetails(sampleRate, blockSize);
    plugin->prepareToPlay(sampleRate, blockSize);
}

void ProcessorHarness::set(const char* id, float plainValue)
{
    auto* parameter = plugin->getParameters().getParameter(id);
    jassert(parameter != nullptr);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

void ProcessorHarness::edit(const char* id, float plainValue)
{
    auto* parameter = plugin->getParameters().getParameter(id);
    jassert(parameter != nullptr);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    parameter->endChangeGesture();
}

float ProcessorHarness::plain(const char* id) const
{
    const auto* parameter = plugin->getParameters().getParameter(id);
    jassert(parameter != nullptr);
    return parameter->convertFrom0to1(parameter->getValue());
}

void ProcessorHarness::processMidi(const juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> silence(plugin->getTotalNumOutputChannels(), block);
    silence.clear();
    // The MIDI is copied because processBlock takes a non-const buffer it may change.
    juce::MidiBuffer events(midi);
    plugin->processBlock(silence, events);
}

void ProcessorHarness::learnController(const char* id, int channel, int cc)
{
    auto& learn = plugin->getMidiLearn();
    learn.startLearn();
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(channel, cc, 0), 0);
    processMidi(midi);
    learn.timerCallback();
    learn.completeLearn(id);
}

juce::MemoryBlock ProcessorHarness::saveState()
{
    juce::MemoryBlock chunk;
    plugin->getStateInformation(chunk);
    return chunk;
}

void ProcessorHarness::process(juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        const auto n = std::min(block, buffer.getNumSamples() - start);
        // The view points into the caller's channels at offset start, so the output replaces the
        // input in place; 1000 samples at a block of 512 go as 512 then 488.
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        plugin->processBlock(view, midi);
    }
}

void ProcessorHarness::setTempo(std::optional<double> bpm)
{
    playHead.bpm = bpm;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ProcessorHarness::PlayHead::getPosition() const
{
    // Only the tempo is filled in; every other field of the position stays empty.
    PositionInfo info;
    if (bpm.has_value())
        info.setBpm(*bpm);
    return info;
}
} // namespace trillix::test
