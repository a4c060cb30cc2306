/*
 * Holds the helpers every fuzz target shares: preparing a processor at the fixed rate and block
 * size, restoring saved state, and testing invariants that must hold after any state. Each check
 * returns its first failure as text, or nullopt when everything passes, so callers chain them and
 * stop at the first problem.
 */
#include "ProcessorChecks.h"

#include <cmath>

namespace trillix::fuzz
{
namespace
{
juce::String describe(const juce::RangedAudioParameter& parameter)
{
    return parameter.getParameterID() + " (normalised " + juce::String(parameter.getValue()) + ")";
}

std::optional<std::string> failure(const juce::String& text)
{
    return text.toStdString();
}
} // namespace

void prepareForFuzzing(TOVAProcessor& processor)
{
    processor.setRateAndBufferSizeDetails(fuzzSampleRate, fuzzBlockSize);
    processor.prepareToPlay(fuzzSampleRate, fuzzBlockSize);
}

std::optional<std::string> checkParameters(TOVAProcessor& processor)
{
    auto& tree = processor.getParameters();
    for (const auto* id : TOVAParams::allIds)
    {
        const auto* parameter = tree.getParameter(id);
        if (parameter == nullptr)
            return failure(juce::String("parameter missing: ") + id);

        const auto normalised = parameter->getValue();
        // The isfinite test is needed because any comparison with NaN is false, so a NaN would
        // pass the range test alone.
        if (!std::isfinite(normalised) || normalised < 0.0f || normalised > 1.0f)
            return failure("host value out of range: " + describe(*parameter));

        const auto raw = tree.getRawParameterValue(id)->load();
        const auto& range = parameter->getNormalisableRange();
        // The raw value the audio thread reads is checked on its own against the range's ends,
        // since a valid normalised value does not by itself prove the stored raw value valid.
        if (!std::isfinite(raw) || raw < range.start || raw > range.end)
            return failure("audio-thread value out of range: " + describe(*parameter) + " raw " +
                           juce::String(raw));
    }
    return std::nullopt;
}

void restore(TOVAProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

std::optional<std::string> checkProcessedAudio(TOVAProcessor& processor, const juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> block(2, fuzzBlockSize);
    // A fixed seed gives the same noise on every call, so a failure replays identically.
    juce::Random random(1234);
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample(channel, i, random.nextFloat() - 0.5f);

    // processBlock takes the MIDI buffer by non-const reference, so it gets a copy and the
    // caller's const buffer stays as given.
    auto events = midi;
    processor.processBlock(block, events);

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            if (!std::isfinite(block.getSample(channel, i)))
                return failure("non-finite output at sample " + juce::String(i) + " of channel " +
                               juce::String(channel));
    return std::nullopt;
}

std::optional<std::string> checkSameParameters(TOVAProcessor& expected, TOVAProcessor& actual)
{
    // Absorbs float rounding from saving and restoring; any larger gap in a normalised value
    // counts as a difference.
    constexpr float tolerance = 1.0e-6f;
    for (const auto* id : TOVAParams::allIds)
    {
        const auto* want = expected.getParameters().getParameter(id);
        const auto* got = actual.getParameters().getParameter(id);
        if (std::abs(want->getValue() - got->getValue()) > tolerance)
            return failure("restored " + describe(*got) + " differs from saved " + describe(*want));
    }
    return std::nullopt;
}

std::optional<std::string> checkChunkEnvelope(const juce::MemoryBlock& chunk)
{
    constexpr juce::uint32 magic = 0x21324356;
    const auto size = chunk.getSize();
    // Nine bytes is the fixed overhead: a 4-byte magic number, a 4-byte length and the trailing
    // zero. So a 20-byte chunk must declare a length of 11.
    if (size < 9)
        return failure("saved chunk too short: " + juce::String(size) + " bytes");

    const auto* bytes = static_cast<const juce::uint8*>(chunk.getData());
    if (juce::ByteOrder::littleEndianInt(bytes) != magic)
        return failure("saved chunk lacks the binary XML magic number");
    if (juce::ByteOrder::littleEndianInt(bytes + 4) != size - 9)
        return failure("saved chunk's length field does not match its size");
    if (bytes[size - 1] != 0)
        return failure("saved chunk does not end with a zero byte");
    return std::nullopt;
}
} // namespace trillix::fuzz
