#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The ten host parameters, their defaults and the short read-outs the editor shows.
namespace TOVAParams
{
// Identifiers in host order; every other part of the product addresses parameters by these.
inline constexpr const char* chip = "chip";
inline constexpr const char* crunch = "crunch";
inline constexpr const char* echo = "echo";
inline constexpr const char* octave = "octave";
inline constexpr const char* type = "type";
inline constexpr const char* mix = "mix";
inline constexpr const char* input = "input";
inline constexpr const char* output = "output";
inline constexpr const char* bypass = "bypass";
inline constexpr const char* live = "live";

inline constexpr std::array<const char*, 10> allIds{chip, crunch, echo,   octave, type,
                                                    mix,  input,  output, bypass, live};

inline constexpr float defaultChip = 0.5f;
inline constexpr float defaultCrunch = 0.5f;
inline constexpr float defaultEcho = 0.2f;
inline constexpr int defaultOctave = 1;
inline constexpr int defaultType = 1;
inline constexpr float defaultMix = 1.0f;

inline constexpr int parameterVersionHint = 1;

// Text forms shared by several float parameters.
juce::AudioParameterFloatAttributes percent();
juce::AudioParameterFloatAttributes decibels();

juce::String percentText(float value);
juce::String decibelText(float value);
float leadingNumber(const juce::String& text);

juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

juce::String chipName(float value);
juce::String crunchName(float value, int typeIndex);
juce::String echoName(float value);
} // namespace TOVAParams
