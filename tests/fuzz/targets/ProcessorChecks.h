#pragma once

#include "PluginProcessor.h"

#include <optional>
#include <string>

// Promises about a processor that must hold whatever state it was handed.
namespace trillix::fuzz
{
// Sample rate and block size the fuzz targets prepare their processors with.
inline constexpr double fuzzSampleRate = 48000.0;
inline constexpr int fuzzBlockSize = 64;

void prepareForFuzzing(TOVAProcessor& processor);

// Every parameter is finite and inside its range, both as the host sees it (normalised)
// and as the audio thread reads it (the raw value).
std::optional<std::string> checkParameters(TOVAProcessor& processor);

// One block of noise, with the given MIDI, comes out as finite samples.
std::optional<std::string> checkProcessedAudio(TOVAProcessor& processor, const juce::MidiBuffer& midi = {});

// Both processors hold the same parameter values, to within a restore's rounding.
std::optional<std::string> checkSameParameters(TOVAProcessor& expected, TOVAProcessor& actual);

// Puts a processor back to the state it was saved in, so that every input starts alike.
void restore(TOVAProcessor& processor, const juce::MemoryBlock& state);

// The framework's binary XML envelope: magic number, text length = size - 9, closing zero.
std::optional<std::string> checkChunkEnvelope(const juce::MemoryBlock& chunk);
} // namespace trillix::fuzz
