/*
 * Builds the signals, prepared processors and timing clock that the profile benchmarks share.
 * signalFor creates each signal once and hands out the same buffer, so every benchmark plays
 * identical audio. preparedProcessor loads a preset, applies overrides on top and then prepares at
 * profileRate. play streams a signal through in whole host blocks, and ticks with ticksPerSecond
 * turns counter differences into seconds.
 */
#include "ProfileSupport.h"

#include "DemoPhrase.h"

#include <chrono>
#include <cmath>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace trillix::bench
{
namespace
{
// A sawtooth swinging between -0.3 and 0.3, the same in both channels; its length is cut to whole
// samples, e.g. 10 s at 48 kHz gives 480000 samples.
juce::AudioBuffer<float> brightTone(double hz, double seconds)
{
    juce::AudioBuffer<float> tone(2, static_cast<int>(seconds * profileRate));
    for (int i = 0; i < tone.getNumSamples(); ++i)
    {
        // The phase climbs from 0 to 1 in each period, which at 220 Hz is about 218 samples; 2 *
        // phase - 1 maps it onto -1 to 1.
        const auto phase = std::fmod(hz * i / profileRate, 1.0);
        for (int channel = 0; channel < 2; ++channel)
            tone.setSample(channel, i, static_cast<float>(0.3 * (2.0 * phase - 1.0)));
    }
    return tone;
}
} // namespace

const juce::AudioBuffer<float>& signalFor(Signal signal)
{
    // Both statics are built on the first call only, and the returned references stay valid until
    // the program ends.
    static const auto phrase = singer::DemoPhrase::generate(profileRate);
    static const auto held = brightTone(220.0, 10.0);
    // Any signal other than sungPhrase gets the held note.
    return signal == Signal::sungPhrase ? phrase : held;
}

const char* signalName(Signal signal)
{
    return signal == Signal::sungPhrase ? "SungPhrase" : "HeldNote";
}

std::unique_ptr<TOVAProcessor>
preparedProcessor(int program, const std::vector<std::pair<const char*, float>>& plain, int blockSize)
{
    auto processor = std::make_unique<TOVAProcessor>();
    // The preset is loaded first so the overrides below change it rather than being replaced by
    // it.
    processor->setCurrentProgram(program);
    // Ids that match no parameter are skipped without notice; convertTo0to1 turns a plain value
    // such as an era index into the parameter's normalised range.
    for (const auto& [id, value] : plain)
        if (auto* parameter = processor->getParameters().getParameter(id))
            parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    processor->setNonRealtime(true);
    // Rate and block size are set before prepareToPlay, in the order a host uses.
    processor->setRateAndBufferSizeDetails(profileRate, blockSize);
    processor->prepareToPlay(profileRate, blockSize);
    return processor;
}

double play(TOVAProcessor& processor, juce::AudioBuffer<float>& block, Signal signal)
{
    const auto& phrase = signalFor(signal);
    const auto blockSize = block.getNumSamples();
    juce::MidiBuffer midi;
    int played = 0;
    // A tail shorter than one block is never played, e.g. 480000 samples in 512-sample blocks
    // plays 937 blocks (479744 samples), so the function returns about 9.995 s, not 10.
    for (int start = 0; start + blockSize <= phrase.getNumSamples(); start += blockSize)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom(channel, 0, phrase, channel, start, blockSize);
        processor.processBlock(block, midi);
        played += blockSize;
    }
    return played / profileRate;
}

std::uint64_t ticks()
{
#if defined(__x86_64__) || defined(__i386__)
    // On x86 this reads the processor's time-stamp counter; elsewhere it uses the steady clock's
    // native ticks.
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

double ticksPerSecond()
{
    // Calibrated once by counting ticks across a 100 ms sleep against the steady clock, so the
    // first call blocks for at least that long and any calibration error scales every reported
    // time.
    static const double rate = []
    {
        const auto startTime = std::chrono::steady_clock::now();
        const auto startTicks = ticks();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
        return static_cast<double>(ticks() - startTicks) / elapsed;
    }();
    return rate;
}

const char* stageName(tova::ChipEngine::Stage stage)
{
    using Stage = tova::ChipEngine::Stage;
    switch (stage)
    {
        case Stage::frame:
            return "frame";
        case Stage::gate:
            return "gate";
        case Stage::chipVoice:
            return "chip voice";
        case Stage::crusher:
            return "crusher";
        case Stage::echo:
            return "echo";
        case Stage::noiseFloor:
            return "noise floor";
        case Stage::speaker:
            return "speaker";
        case Stage::limiter:
            return "limiter";
    }
    // Only a value outside the listed stages reaches this empty name.
    return "";
}
} // namespace trillix::bench
