/*
 * Turns a format into the build's bundle path or LV2 URI, scans that location with a single JUCE
 * plug-in format, and instantiates the first plug-in found. The remaining methods then drive the
 * instance as a host would. processUntil alternates silent process calls with message-thread
 * dispatch so that asynchronous changes can land. render feeds a whole signal through in
 * host-sized blocks, processing in place. phrase builds the deterministic input that tests compare
 * sample for sample.
 */
#include "LoadedPlugin.h"

#include <cmath>

namespace trillix::host
{
std::string formatName(Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

// VST3 is found by its bundle path. LV2 is found by URI, with the bundle's parent folder as an
// extra search path, because an LV2 search path holds bundles rather than being one.
PluginLocation builtTrillix(Format format)
{
    if (format == Format::vst3)
        return {format, TRILLIX_VST3_BUNDLE, {}};
    return {format, TRILLIX_LV2_URI, juce::File(TRILLIX_LV2_BUNDLE).getParentDirectory().getFullPathName()};
}

LoadedPlugin::LoadedPlugin(const PluginLocation& location, double sampleRate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> found;
    // Exactly one format is registered, so getFormat(0) below is always the one just added.
    if (location.format == Format::vst3)
        formats.addFormat(new juce::VST3PluginFormat());
    else
    {
        formats.addFormat(new juce::LV2PluginFormat());
        if (location.lv2Folder.isNotEmpty())
            formats.getFormat(0)->searchPathsForPlugins(juce::FileSearchPath(location.lv2Folder), false,
                                                        false);
    }
    formats.getFormat(0)->findAllTypesForFile(found, location.fileOrIdentifier);

    // A failed scan returns with instance still null, so loaded() is false and error says why.
    // Every other method dereferences instance and must not be called then.
    if (found.isEmpty())
    {
        error = "no plug-in found in the " + formatName(location.format) + " binary";
        return;
    }
    description = *found[0];
    juce::String message;
    // On failure instance stays null and JUCE's message becomes error. On success error holds
    // whatever message came back, possibly empty.
    instance = formats.createPluginInstance(description, sampleRate, blockSize, message);
    error = message.toStdString();
}

// Linear search by the name as shortened to 64 characters; returns null for an unknown name, and
// set() then does nothing.
juce::AudioProcessorParameter* LoadedPlugin::parameter(const juce::String& name) const
{
    for (auto* p : instance->getParameters())
        if (p->getName(64) == name)
            return p;
    return nullptr;
}

void LoadedPlugin::set(const juce::String& name, float normalised) const
{
    if (auto* p = parameter(name))
        p->setValueNotifyingHost(normalised);
}

// Returns -1 when no program has exactly this name. The index follows the host's order of
// programs.
int LoadedPlugin::programIndex(const juce::String& name) const
{
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        if (instance->getProgramName(i) == name)
            return i;
    return -1;
}

// Fixes the layout at two inputs and two outputs before prepareToPlay, matching the two-channel
// buffers every method here passes.
void LoadedPlugin::prepare(double sampleRate, int blockSize) const
{
    instance->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    instance->prepareToPlay(sampleRate, blockSize);
}

bool LoadedPlugin::processUntil(const std::function<bool()>& condition, int limitMilliseconds) const
{
    // A short 64-sample block keeps each round quick. It is cleared every round because
    // processBlock writes its output into it.
    juce::AudioBuffer<float> block(2, 64);
    juce::MidiBuffer midi;
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(limitMilliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        block.clear();
        instance->processBlock(block, midi);
        // Each round allows up to 5 ms of message dispatch. The condition is tested after every
        // round and once more when the time limit runs out.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        if (condition())
            return true;
    }
    return condition();
}

LoadedPlugin::Output LoadedPlugin::render(const std::vector<float>& input,
                                          const std::function<int()>& nextBlock) const
{
    const auto length = static_cast<int>(input.size());
    auto buffer = juce::AudioBuffer<float>(2, length);
    for (int channel = 0; channel < 2; ++channel)
        buffer.copyFrom(channel, 0, input.data(), length);

    juce::MidiBuffer midi;
    // The last block is cut to what remains: 1000 samples with nextBlock() always giving 512 are
    // processed as 512 and 488.
    for (int start = 0; start < length;)
    {
        const auto n = std::min(nextBlock(), length - start);
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, start, n);
        instance->processBlock(view, midi);
        start += n;
    }
    return {{buffer.getReadPointer(0), buffer.getReadPointer(0) + length},
            {buffer.getReadPointer(1), buffer.getReadPointer(1) + length}};
}

std::vector<float> phrase(double sampleRate, int numSamples)
{
    struct Note
    {
        double hz, start, end;
    };
    // Times are in seconds within a 3.1 s period, so four separated notes repeat with a 0.1 s gap
    // after the last one.
    const Note notes[] = {{196.0, 0.1, 0.7}, {262.0, 0.85, 1.4}, {330.0, 1.5, 2.3}, {247.0, 2.45, 3.0}};
    const auto period = 3.1;
    std::vector<float> samples(static_cast<size_t>(numSamples), 0.0f);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = static_cast<double>(i) / sampleRate;
        const auto inPhrase = std::fmod(t, period);
        for (const auto& note : notes)
        {
            if (inPhrase < note.start || inPhrase >= note.end)
                continue;
            const auto age = inPhrase - note.start;
            // The envelope is a linear 30 ms attack and 50 ms release, capped at 1; for example,
            // 15 ms into a note it is 0.5.
            const auto envelope = std::min({1.0, age / 0.03, (note.end - inPhrase) / 0.05});
            // A ±0.4 % wobble at 5.5 Hz, timed from the note's own start, so every note begins at
            // phase zero.
            const auto vibrato = 1.0 + 0.004 * std::sin(2.0 * juce::MathConstants<double>::pi * 5.5 * age);
            const auto phase = 2.0 * juce::MathConstants<double>::pi * note.hz * vibrato * age;
            double value = 0.0;
            // Six harmonics at 1/n amplitude keep the peak at most 0.25 × (1 + 1/2 + … + 1/6) ≈
            // 0.61. Assigning rather than adding is enough because no two notes overlap.
            for (int harmonic = 1; harmonic <= 6; ++harmonic)
                value += std::sin(harmonic * phase) / harmonic;
            samples[static_cast<size_t>(i)] = static_cast<float>(0.25 * envelope * value);
        }
    }
    return samples;
}
} // namespace trillix::host
