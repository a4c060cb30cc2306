/*
 * Builds the plugin's parameter layout and the text forms the host and editor use to show and type
 * values. Float parameters share two attribute sets: percent shows a 0 to 1 value as a whole
 * percent, and decibels shows a signed value with one decimal. Both parse typed text by its
 * leading number. The three name functions turn raw values into the editor's short read-outs, and
 * the crunch one asks the voicing code for a bit depth and a rate.
 */
#include "state/Parameters.h"

#include "engine/Voicing.h"

#include <cmath>
#include <cstdio>

namespace TOVAParams
{
namespace
{
juce::ParameterID idOf(const char* id)
{
    // All ten parameters in createLayout carry this same version hint.
    return {id, parameterVersionHint};
}

juce::NormalisableRange<float> linear(float start, float end)
{
    // An interval of 0 keeps the range continuous, and a skew of 1 maps it linearly.
    return {start, end, 0.0f, 1.0f};
}

juce::String oneDecimal(double value)
{
    char text[64]{};
    // Always one digit after the point, so 3 prints as "3.0".
    std::snprintf(text, sizeof(text), "%.1f", value);
    return juce::String(text);
}
} // namespace

float leadingNumber(const juce::String& text)
{
    // getFloatValue stops at the first character that cannot continue a number, so "50 %" gives 50
    // and "-3.5 dB" gives -3.5. Text without a number gives 0.
    return text.trim().getFloatValue();
}

// For example, 0.125 becomes 12.5, which rounds to 12 rather than 13.
juce::String percentText(float value)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return juce::String(static_cast<int>(std::nearbyint(value * 100.0f))) + " %";
}

juce::String decibelText(float value)
{
    // The value is rounded to tenths before the sign test so the test matches what is printed.
    // 0.04 becomes 0.0 and gets no "+", while 0.05 rounds away from zero to 0.1 and prints "+0.1
    // dB".
    auto rounded = std::round(static_cast<double>(value) * 10.0) / 10.0;
    if (rounded == 0.0)
        rounded = 0.0; // never print "-0.0"
    // Positive values get an explicit "+", negative ones carry the "-" from formatting, and zero
    // gets neither.
    return (rounded > 0.0 ? "+" : "") + oneDecimal(rounded) + " dB";
}

juce::AudioParameterFloatAttributes percent()
{
    return juce::AudioParameterFloatAttributes()
        .withLabel("%")
        .withStringFromValueFunction([](float value, int) { return percentText(value); })
        .withValueFromStringFunction([](const juce::String& text) { return leadingNumber(text) / 100.0f; });
}

juce::AudioParameterFloatAttributes decibels()
{
    return juce::AudioParameterFloatAttributes()
        .withLabel("dB")
        .withStringFromValueFunction([](float value, int) { return decibelText(value); })
        .withValueFromStringFunction([](const juce::String& text) { return leadingNumber(text); });
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    using namespace juce;
    // Parameters are added in the order the host lists them.
    AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<AudioParameterFloat>(idOf(chip), "Chip", linear(0.0f, 1.0f), defaultChip,
                                                     percent()));
    layout.add(std::make_unique<AudioParameterFloat>(idOf(crunch), "Crunch", linear(0.0f, 1.0f),
                                                     defaultCrunch, percent()));
    layout.add(std::make_unique<AudioParameterFloat>(idOf(echo), "Echo", linear(0.0f, 1.0f), defaultEcho,
                                                     percent()));
    // A choice default is an index, so defaultOctave 1 selects "0" and defaultType 1 selects "Home
    // 8-bit".
    layout.add(std::make_unique<AudioParameterChoice>(idOf(octave), "Octave",
                                                      StringArray{"-1 oct", "0", "+1 oct"}, defaultOctave));
    layout.add(std::make_unique<AudioParameterChoice>(
        idOf(type), "Type", StringArray{"Handheld", "Home 8-bit", "16-bit era"}, defaultType));
    layout.add(
        std::make_unique<AudioParameterFloat>(idOf(mix), "Mix", linear(0.0f, 1.0f), defaultMix, percent()));
    layout.add(
        std::make_unique<AudioParameterFloat>(idOf(input), "Input", linear(-24.0f, 24.0f), 0.0f, decibels()));
    layout.add(std::make_unique<AudioParameterFloat>(idOf(output), "Output", linear(-24.0f, 24.0f), 0.0f,
                                                     decibels()));
    layout.add(std::make_unique<AudioParameterBool>(idOf(bypass), "Bypass", false));
    layout.add(std::make_unique<AudioParameterBool>(idOf(live), "Live", false));
    return layout;
}

juce::String chipName(float value)
{
    // The tests run in order, so the edge bands win over the middle ones. 0.4 and 0.6 both give
    // HALF AND HALF, while 0.61 gives CHIP VOICE.
    if (value <= 0.005f)
        return "SOURCE ONLY";
    if (value >= 0.995f)
        return "CHIP ONLY";
    if (value < 0.4f)
        return "CRUSHED";
    if (value <= 0.6f)
        return "HALF AND HALF";
    return "CHIP VOICE";
}

juce::String crunchName(float value, int typeIndex)
{
    const auto depth = tova::voicing::depthFor(value, typeIndex);
    const auto kiloHertz = static_cast<double>(depth.rate) / 1000.0;
    // Rates below 9.95 kHz keep one decimal and higher ones print whole. 8000 Hz gives "8.0",
    // 11025 Hz gives "11", and 9.96 kHz gives "10" instead of "10.0".
    const auto rateText = kiloHertz >= 9.95 ? juce::String(std::lround(kiloHertz)) : oneDecimal(kiloHertz);
    return juce::String(std::lround(depth.bits)) + " BIT / " + rateText + " KHZ";
}

juce::String echoName(float value)
{
    // Values at or below 0.0005 read OFF, which also keeps log10 away from zero.
    if (value <= 0.0005f)
        return "OFF";
    // With the default 0.2, the level is sqrt(0.2) * 0.55 ≈ 0.246, which gives about -12.2 dB and
    // prints "-12 DB". A value of 1 prints "-5 DB". Results are floored at -100.
    const auto level = std::sqrt(std::min(value, 1.0f)) * 0.55f;
    const auto decibel = std::max(20.0f * std::log10(level), -100.0f);
    return juce::String(std::lround(decibel)) + " DB";
}
} // namespace TOVAParams
