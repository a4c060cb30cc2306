#include "PluginProcessor.h"

namespace
{
int choiceIndex(const std::atomic<float>* value)
{
    return std::clamp(static_cast<int>(std::lround(value->load())), 0, 2);
}

bool switchIsOn(const std::atomic<float>* value) { return value->load() > 0.5f; }
} // namespace

TOVAProcessor::TOVAProcessor()
    : AudioProcessor(BusesProperties()
                         .withInput("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , parameters(*this, nullptr, "Tovalin", TOVAParams::createLayout())
{
    auto rawValue = [this](const char* id) { return parameters.getRawParameterValue(id); };
    raw = {rawValue(TOVAParams::chip),  rawValue(TOVAParams::crunch), rawValue(TOVAParams::echo),
           rawValue(TOVAParams::octave), rawValue(TOVAParams::type),  rawValue(TOVAParams::mix),
           rawValue(TOVAParams::input),  rawValue(TOVAParams::output), rawValue(TOVAParams::bypass),
           rawValue(TOVAParams::live)};

    parameters.addParameterListener(TOVAParams::live, this);
    startTimerHz(latencyPollHz);
}

TOVAProcessor::~TOVAProcessor()
{
    parameters.removeParameterListener(TOVAParams::live, this);
    stopTimer();
}

bool TOVAProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorParameter* TOVAProcessor::getBypassParameter() const
{
    return parameters.getParameter(TOVAParams::bypass);
}

tova::ChipSettings TOVAProcessor::readSettings() const
{
    tova::ChipSettings settings;
    settings.chip = raw.chip->load();
    settings.crunch = raw.crunch->load();
    settings.echo = raw.echo->load();
    settings.octave = choiceIndex(raw.octave);
    settings.type = choiceIndex(raw.type);
    settings.mix = raw.mix->load();
    settings.inputDb = raw.input->load();
    settings.outputDb = raw.output->load();
    settings.bypass = switchIsOn(raw.bypass);
    settings.live = switchIsOn(raw.live);
    const auto tempo = lastHostTempo.load(std::memory_order_relaxed);
    settings.bpm = tempo > 1.0 ? tempo : 120.0;
    return settings;
}

void TOVAProcessor::prepareToPlay(double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    blockSize = std::max(1, samplesPerBlock);
    engine.prepare(sampleRate, blockSize, readSettings());
    setLatencySamples(wantedLatency());
}

void TOVAProcessor::captureHostTempo()
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return;

    const auto position = head->getPosition();
    if (!position.hasValue())
        return;

    if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite(*bpm) && *bpm > 1.0)
        lastHostTempo.store(*bpm, std::memory_order_relaxed);
}

void TOVAProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto inputChannels = getTotalNumInputChannels();
    if (!buffer.hasBeenCleared())
        for (auto channel = inputChannels; channel < buffer.getNumChannels(); ++channel)
            buffer.clear(channel, 0, buffer.getNumSamples());

    captureHostTempo();
    engine.process(buffer, readSettings());
    buffer.setNotClear();
}

int TOVAProcessor::wantedLatency() const { return switchIsOn(raw.live) ? 0 : engine.getLatencySamples(); }

void TOVAProcessor::updateLatency()
{
    const auto wanted = wantedLatency();
    if (wanted == getLatencySamples())
        return;
    setLatencySamples(wanted); // also tells the host that the latency changed
}

void TOVAProcessor::parameterChanged(const juce::String& parameterID, float)
{
    if (parameterID != TOVAParams::live)
        return;

    // Hosts are told about latency only from the message thread. Automation on the audio
    // thread only raises a flag: posting a message there would take a lock and make a system
    // call, so the message thread picks the change up on its next poll.
    if (juce::MessageManager::existsAndIsCurrentThread())
        updateLatency();
    else
        latencyChangePending.store(true);
}

void TOVAProcessor::timerCallback()
{
    if (latencyChangePending.exchange(false))
        updateLatency();
}

juce::AudioProcessorEditor* TOVAProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

void TOVAProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary(*xml, destData);
}

void TOVAProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (const auto xml = getXmlFromBinary(data, sizeInBytes); xml != nullptr && xml->hasTagName("Tovalin"))
        parameters.replaceState(juce::ValueTree::fromXml(*xml));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TOVAProcessor(); }
