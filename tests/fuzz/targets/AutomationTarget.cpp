/*
 * Drives TOVAProcessor the way a host would. The input chooses the sample rate and channel layout,
 * then block sizes, signals, parameter changes and MIDI controllers. Each processBlock call runs
 * under an AllocationWatch, and then every output sample is checked. run() returns a description
 * of the first heap use or bad sample it finds, or nothing when the whole input plays cleanly.
 */
#include "AutomationTarget.h"

#include "AllocationWatch.h"
#include "PluginProcessor.h"
#include "state/Parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace trillix::fuzz
{
namespace
{
// The first byte picks a rate by taking it modulo 12: byte 6 gives 48000 Hz and byte 13 gives
// 11025 Hz.
constexpr std::array<double, 12> sampleRates{8000.0,  11025.0, 16000.0, 22050.0,  32000.0,  44100.0,
                                             48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0};
constexpr int largestBlock = 4096;
// Bounds each input's work so the fuzzer keeps a good pace: a little over a second at 48 kHz.
constexpr int mostSamplesPerInput = 65536;
// The loop stops at this block count, at 65536 samples, or at the end of the input, whichever
// comes first.
constexpr int mostBlocksPerInput = 96;

// Reads the input front to back; past its end every read gives zero.
class ByteReader
{
public:
    ByteReader(const std::uint8_t* bytes, std::size_t count)
        : data(bytes)
        , size(count)
    {
    }

    bool atEnd() const { return position >= size; }
    // Returning zero past the end lets a cut-off input still decode into whole blocks.
    std::uint8_t byte() { return position < size ? data[position++] : 0; }
    int twoBytes()
    {
        // The low byte goes into its own variable first because the two operands of | are
        // unsequenced. Bytes 0x34 and 0x12 give 0x1234, which is 4660.
        const int low = byte();
        return low | (byte() << 8);
    }
    float rawFloat()
    {
        // The elements of a braced list are evaluated left to right, so the bytes keep the input's
        // order.
        std::array<std::uint8_t, 4> bytes{byte(), byte(), byte(), byte()};
        float value = 0.0f;
        // The bytes are reinterpreted in native order, so the result can be NaN, infinity or a
        // denormal.
        std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// count is not a signal: the block's signal byte is taken modulo count, so all nine kinds can be
// picked. If count did reach fill, it plays silence.
enum class Signal
{
    silence,
    sine,
    fullScaleSquare,
    notANumber,
    positiveInfinity,
    negativeInfinity,
    denormals,
    notANumberInTone,
    bytesOfTheInput,
    count
};

// Fills the block; 'phase' carries tones on from block to block.
void fill(juce::AudioBuffer<float>& buffer, int n, Signal signal, ByteReader& input, double& phase)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    for (int i = 0; i < n; ++i)
    {
        // The phase runs on across blocks and signals, so a tone continues without a jump at block
        // boundaries.
        phase += 0.0345;
        const auto tone = static_cast<float>(std::sin(phase));
        float value = 0.0f;
        switch (signal)
        {
            case Signal::silence:
            case Signal::count:
                value = 0.0f;
                break;
            case Signal::sine:
                value = tone;
                break;
            case Signal::fullScaleSquare:
                value = tone >= 0.0f ? 1.0f : -1.0f;
                break;
            case Signal::notANumber:
                value = nan;
                break;
            case Signal::positiveInfinity:
                value = infinity;
                break;
            case Signal::negativeInfinity:
                value = -infinity;
                break;
            case Signal::denormals:
                // Still below the smallest normal float, alternating in sign sample by sample.
                value = (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::denorm_min() * 1000.0f;
                break;
            case Signal::notANumberInTone:
                // A NaN lands at samples 0, 97, 194 and so on within each block, with the tone in
                // between.
                value = i % 97 == 0 ? nan : tone;
                break;
            case Signal::bytesOfTheInput:
                // Whatever the bytes spell; finite values are kept within full scale.
                value = input.rawFloat();
                // NaN and infinity pass through unclamped, so the input's bytes can also deliver
                // them.
                if (std::isfinite(value))
                    value = std::clamp(value, -1.0f, 1.0f);
                break;
        }
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.setSample(channel, i, value);
    }
}

std::string describeSample(int block, int channel, int index, float value)
{
    return "block " + std::to_string(block) + ", channel " + std::to_string(channel) + ", sample " +
           std::to_string(index) + " is " + std::to_string(value);
}
} // namespace

AutomationTarget::AutomationTarget()
{
    // One processor made and dropped here, while the target is built, brings the framework's
    // timer thread and shutdown list to life before the fuzzer registers its exit handler, so
    // they are still there when that handler shuts the framework down.
    const TOVAProcessor firstOfItsKind;
}

std::optional<std::string> AutomationTarget::run(const std::uint8_t* data, std::size_t size)
{
    ByteReader input(data, size);
    const auto sampleRate = sampleRates[input.byte() % sampleRates.size()];
    const auto mono = (input.byte() & 1) != 0;

    // A fresh processor for every input, so a failure replays from its input alone.
    TOVAProcessor processor;
    const auto set = mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    // A layout the processor refuses is reported as a failure rather than skipped.
    if (!processor.setBusesLayout(layout))
        return "the processor refused a " + set.getDescription().toStdString() + " layout";
    // Both calls use the largest block, so any block size from 1 to 4096 is within what the
    // processor was prepared for.
    processor.setRateAndBufferSizeDetails(sampleRate, largestBlock);
    processor.prepareToPlay(sampleRate, largestBlock);

    const auto& parameters = processor.getParameters();
    const auto numChannels = set.size();
    juce::AudioBuffer<float> buffer(numChannels, largestBlock);
    juce::MidiBuffer midi;
    midi.ensureSize(256);
    double phase = 0.0;
    int samplesPlayed = 0;

    for (int block = 0; block < mostBlocksPerInput && !input.atEnd() && samplesPlayed < mostSamplesPerInput;
         ++block)
    {
        // Gives 1 to 4096: the value 0 gives 1 and 65535 gives 1 + 4095, which is 4096.
        const auto n = 1 + input.twoBytes() % largestBlock;
        const auto signal = static_cast<Signal>(input.byte() % static_cast<int>(Signal::count));
        // The low two bits give 0 to 3 parameter changes. Bits 2 and 3 give a value from 0 to 3,
        // taken modulo 3, so 0 to 2 controllers, and the value 3 gives none.
        const auto changes = input.byte();
        midi.clear();
        for (int c = 0; c < (changes & 3); ++c)
        {
            const auto* id = TOVAParams::allIds[input.byte() % TOVAParams::allIds.size()];
            auto* parameter = parameters.getParameter(id);
            // The value byte maps 0..255 onto 0..1, so 128 gives about 0.502. The change is made
            // before the watch opens, so heap use during notification is not counted.
            parameter->setValueNotifyingHost(static_cast<float>(input.byte()) / 255.0f);
        }
        for (int c = 0; c < ((changes >> 2) & 3) % 3; ++c)
        {
            const auto controller = input.byte() & 127;
            const auto value = input.byte() & 127;
            // Each controller goes on MIDI channel 1 at the first sample of the block.
            midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, value), 0);
        }
        fill(buffer, n, signal, input, phase);

        // Shows the processor only the first n samples of the full buffer, without copying.
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), numChannels, n);
        {
            // The watch covers only processBlock. When canWatch() is false both counts stay at
            // zero, so this check passes without testing anything.
            const AllocationWatch watch;
            processor.processBlock(view, midi);
            if (watch.allocations() + watch.releases() > 0)
                return "block " + std::to_string(block) + " of " + std::to_string(n) + " samples at " +
                       std::to_string(sampleRate) + " Hz touched the heap " +
                       std::to_string(watch.allocations() + watch.releases()) + " times";
        }

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < n; ++i)
            {
                const auto value = view.getSample(channel, i);
                // NaN and infinity fail isfinite, and a magnitude of exactly 1.0 is still allowed.
                if (!std::isfinite(value) || std::abs(value) > 1.0f)
                    return describeSample(block, channel, i, value);
            }
        // The cap is checked before each block, so the last block can run past 65536 samples, for
        // example from 65000 to 69096.
        samplesPlayed += n;
    }
    return std::nullopt;
}
} // namespace trillix::fuzz
