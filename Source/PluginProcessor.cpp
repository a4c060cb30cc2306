#include "PluginProcessor.h"

#include "editor/VazivEditor.h"
#include "state/DocumentReader.h"
#include "state/Presets.h"

namespace
{
const juce::Identifier programAttribute{"program"};
const juce::Identifier parameterType{"PARAM"};
const juce::Identifier idAttribute{"id"};
const juce::Identifier valueAttribute{"value"};
const juce::String userTagPrefix{"user:"};
const juce::String programTagPrefix{"program:"};

// Restored values the host and the listeners are told about; smaller steps are rounding.
constexpr float restoreThreshold = 1.0e-6f;

juce::ValueTree findParameter(const juce::ValueTree& state, const juce::String& id)
{
    for (const auto& child : state)
        if (child.hasType(parameterType) && child[idAttribute].toString() == id)
            return child;
    return {};
}

std::optional<float> storedPlainValue(const juce::ValueTree& state, const juce::String& id)
{
    const auto stored = findParameter(state, id);
    if (!stored.hasProperty(valueAttribute))
        return std::nullopt;
    return tova::document::finiteNumber(stored[valueAttribute]);
}

// Positions in TOVAParams::allIds.
enum EngineValue : size_t
{
    chipValue,
    crunchValue,
    echoValue,
    octaveValue,
    typeValue,
    mixValue,
    inputValue,
    outputValue,
    bypassValue,
    liveValue
};

int choiceIndex(float value)
{
    return std::clamp(static_cast<int>(std::lround(value)), 0, 2);
}

bool switchIsOn(float value)
{
    return value > 0.5f;
}
} // namespace

TOVAProcessor::TOVAProcessor()
    : AudioProcessor(BusesProperties()
                         .withInput("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , parameters(*this, nullptr, stateType, TOVAParams::createLayout())
{
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = parameters.getRawParameterValue(TOVAParams::allIds[i]);

    undoHistory.captureTag = [this] { return presetTag(); };
    undoHistory.applyTag = [this](const juce::String& tag) { applyPresetTag(tag); };

    messageThread.noteIfCurrent();
    parameters.addParameterListener(TOVAParams::live, this);
    startTimerHz(messagePollHz);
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
    tova::EngineValues values{};
    for (size_t i = 0; i < raw.size(); ++i)
        values[i] = raw[i]->load();
    chosenProgram.overlay(values);

    tova::ChipSettings settings;
    settings.chip = values[chipValue];
    settings.crunch = values[crunchValue];
    settings.echo = values[echoValue];
    settings.octave = choiceIndex(values[octaveValue]);
    settings.type = choiceIndex(values[typeValue]);
    settings.mix = values[mixValue];
    settings.inputDb = values[inputValue];
    settings.outputDb = values[outputValue];
    settings.bypass = switchIsOn(values[bypassValue]);
    settings.live = switchIsOn(values[liveValue]);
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

void TOVAProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    midiLearn.processMidi(midi);

    const auto inputChannels = getTotalNumInputChannels();
    if (!buffer.hasBeenCleared())
        for (auto channel = inputChannels; channel < buffer.getNumChannels(); ++channel)
            buffer.clear(channel, 0, buffer.getNumSamples());

    captureHostTempo();
    engine.process(buffer, readSettings());
    buffer.setNotClear();
}

int TOVAProcessor::wantedLatency() const
{
    return switchIsOn(raw[liveValue]->load()) ? 0 : engine.getLatencySamples();
}

void TOVAProcessor::updateLatency()
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    const auto wanted = wantedLatency();
    if (wanted == getLatencySamples())
        return;
    setLatencySamples(wanted); // also tells the host that the latency changed
}

void TOVAProcessor::parameterChanged(const juce::String& parameterID, float)
{
    if (parameterID != TOVAParams::live)
        return;

    requestLatencyUpdate();
}

void TOVAProcessor::requestLatencyUpdate()
{
    // Hosts are told about latency only from the message thread. Automation on the audio
    // thread only raises a flag: posting a message there would take a lock and make a system
    // call, so the message thread picks the change up on its next poll.
    if (messageThread.isCurrent())
        updateLatency();
    else
        latencyChangePending.store(true);
}

void TOVAProcessor::timerCallback()
{
    messageThread.noteIfCurrent();
    if (latencyChangePending.exchange(false))
        updateLatency();
    if (const auto program = chosenProgram.chosen(); program != tova::ChosenProgram::none)
        loadProgram(program);
}

juce::AudioProcessorEditor* TOVAProcessor::createEditor()
{
    return new VazivEditor(*this);
}

//==============================================================================
// Factory programs and preset tags

bool TOVAProcessor::isProgramIndex(int index)
{
    return static_cast<unsigned>(index) < static_cast<unsigned>(TOVAPresets::count());
}

int TOVAProcessor::getNumPrograms()
{
    return TOVAPresets::count();
}

const juce::String TOVAProcessor::getProgramName(int index)
{
    return isProgramIndex(index) ? TOVAPresets::all()[static_cast<size_t>(index)].name : juce::String();
}

void TOVAProcessor::setCurrentProgram(int index)
{
    if (!isProgramIndex(index))
        return;

    // The sound takes the program from the next block on, whichever thread chose it. A VST3 host
    // sends its program parameter inside the process call, and the format wrapper does not pass
    // on to the host any parameter set while it delivers one of the host's own: values set right
    // there would reach the sound but never the host's view of them. On the audio thread, the
    // preset's gestures and listeners would also allocate and lock. The message thread loads it
    // into the parameters instead, where the host hears of every value.
    chosenProgram.choose(index);
    if (messageThread.isCurrent())
        loadProgram(index);
}

void TOVAProcessor::loadProgram(int index)
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    undoHistory.checkpoint();
    const tova::UndoHistory::ScopedSuspend suspend(undoHistory);
    currentProgram.store(index);
    setUserPresetName({});
    TOVAPresets::apply(TOVAPresets::all()[static_cast<size_t>(index)], parameters);
    chosenProgram.settle(index);
}

juce::String TOVAProcessor::getUserPresetName() const
{
    const juce::SpinLock::ScopedLockType scope(presetNameLock);
    return userPresetName;
}

void TOVAProcessor::setUserPresetName(const juce::String& name)
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    const juce::SpinLock::ScopedLockType scope(presetNameLock);
    userPresetName = name;
}

juce::String TOVAProcessor::presetTag() const
{
    const auto name = getUserPresetName();
    return name.isNotEmpty() ? userTagPrefix + name : programTagPrefix + juce::String(currentProgram.load());
}

void TOVAProcessor::applyPresetTag(const juce::String& tag)
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    if (tag.startsWith(userTagPrefix))
    {
        setUserPresetName(tag.fromFirstOccurrenceOf(userTagPrefix, false, false));
    }
    else if (tag.startsWith(programTagPrefix))
    {
        setUserPresetName({});
        const auto index = tag.substring(programTagPrefix.length()).getIntValue();
        currentProgram.store(isProgramIndex(index) ? index : 0);
    }
}

//==============================================================================
// State chunk

juce::ValueTree TOVAProcessor::stateWithProgram()
{
    auto state = parameters.copyState();
    state.setProperty(programAttribute, currentProgram.load(), nullptr);
    return state;
}

void TOVAProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const juce::ScopedLock scope(midiLearn.getTreeLock());
    auto state = stateWithProgram();
    state.appendChild(writeCompare(), nullptr);
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void TOVAProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = tova::document::unwrapBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName(stateType))
        return;

    auto state = juce::ValueTree::fromXml(*xml);
    const auto program = static_cast<int>(state.getProperty(programAttribute, 0));
    state.removeProperty(programAttribute, nullptr);
    const auto storedCompare = state.getChildWithName(tova::CompareSlots::stateType);
    state.removeChild(storedCompare, nullptr);

    // A value that is not a finite number cannot be used; the parameter keeps the one it has.
    // The parameter tree reads the first child that carries the parameter's id, whatever its
    // type, so that is the child checked (a stray element with a PARAM's id would otherwise
    // reach the framework's number reader unchecked).
    for (auto* parameter : AudioProcessor::getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            if (auto stored = state.getChildWithProperty(idAttribute, ranged->paramID);
                stored.hasProperty(valueAttribute) && !tova::document::finiteNumber(stored[valueAttribute]))
                stored.setProperty(valueAttribute,
                                   static_cast<double>(ranged->convertFrom0to1(ranged->getValue())), nullptr);

    const juce::ScopedLock scope(midiLearn.getTreeLock());
    parameters.replaceState(state);
    currentProgram.store(isProgramIndex(program) ? program : 0);
    announceRestoredValues();
    midiLearn.restoreFromState();
    readCompare(storedCompare);
    undoHistory.clear();
    compare.otherStacks = {};
    requestLatencyUpdate();
}

void TOVAProcessor::announceRestoredValues()
{
    for (auto* parameter : AudioProcessor::getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;
        const auto plain = storedPlainValue(parameters.state, ranged->paramID);
        if (!plain)
            continue;
        const auto normalised = ranged->convertTo0to1(*plain);
        if (std::abs(normalised - ranged->getValue()) > restoreThreshold)
            ranged->setValueNotifyingHost(normalised);
    }
}

//==============================================================================
// User presets

std::unique_ptr<juce::XmlElement> TOVAProcessor::userPresetXml()
{
    const juce::ScopedLock scope(midiLearn.getTreeLock());
    auto state = stateWithProgram();
    state.removeChild(state.getChildWithName(MidiLearnManager::stateType), nullptr);
    return state.createXml();
}

bool TOVAProcessor::loadUserPresetState(const juce::XmlElement& xml, const juce::String& name)
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    if (!xml.hasTagName(stateType))
        return false;

    const auto document = juce::ValueTree::fromXml(xml);
    undoHistory.checkpoint();
    const tova::UndoHistory::ScopedSuspend suspend(undoHistory);

    TOVAPresets::applyPlainValues(parameters, [&document](const juce::String& id)
                                  { return storedPlainValue(document, id); });

    const auto program = static_cast<int>(document.getProperty(programAttribute, 0));
    currentProgram.store(isProgramIndex(program) ? program : 0);
    setUserPresetName(name);
    return true;
}

void TOVAProcessor::resetToDefaults()
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    undoHistory.checkpoint();
    const tova::UndoHistory::ScopedSuspend suspend(undoHistory);
    currentProgram.store(0);
    setUserPresetName({});
    TOVAPresets::apply(TOVAPresets::all().front(), parameters);
}

//==============================================================================
// A/B compare

void TOVAProcessor::selectCompareSlot(Slot slot)
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    if (slot == compare.active())
        return;

    const auto target = compare.show(slot, undoHistory.capture());
    undoHistory.swapStacks(compare.otherStacks);

    // Switching slots is not an edit: no checkpoint, and no gesture makes one.
    const tova::UndoHistory::ScopedSuspend suspend(undoHistory);
    undoHistory.apply(target);
}

void TOVAProcessor::copyAToB()
{
    TOVA_MESSAGE_THREAD_ONLY(messageThread);
    const auto now = undoHistory.capture();

    if (compare.active() == Slot::B)
    {
        const auto slotA = compare.other();
        if (slotA.isEmpty() || slotA == now)
            return;
        undoHistory.checkpoint();
        const tova::UndoHistory::ScopedSuspend suspend(undoHistory);
        undoHistory.apply(slotA);
        return;
    }

    // A is shown: B is replaced while it is kept aside, and its own history can bring it back.
    auto oldB = compare.replaceOther(now);
    auto& stacksOfB = compare.otherStacks;
    if (!oldB.isEmpty() && oldB != now)
        undoHistory.pushUndoStep(stacksOfB, std::move(oldB));
    stacksOfB.redoStack.clear();
    stacksOfB.baseline = now;
}

juce::ValueTree TOVAProcessor::writeCompare() const
{
    return compare.toValueTree(AudioProcessor::getParameters());
}

void TOVAProcessor::readCompare(const juce::ValueTree& stored)
{
    compare.restore(stored, AudioProcessor::getParameters());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TOVAProcessor();
}
