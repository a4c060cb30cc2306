#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tova
{
// The controls on their way to the audio: linear per-sample ramps, 20 ms for the gains and the
// bypass, 30 ms for the blends and the echo, 200 ms for the echo time and 250 ms for the follow
// gain. The first block after preparing, or after the silence before the first sound, jumps.
struct EngineRamps
{
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // Where the controls' ramps head for one block's settings.
    struct Targets
    {
        float inputGain, outputGain, levelTrim, engaged, liveBlend;
        float chip, mix, echoLevel, echoFeedback, speakerBlend;
        double echoDelay;
    };

    // Sets the ramps' lengths for the sample rate and jumps to the targets; the follow gain
    // starts at unity.
    void startAt(const Targets& targets, double sampleRate);
    void headFor(const Targets& targets);

    // Writes a ramp's next n values, as n steps of getNextValue() would give them, so a
    // sub-block's arithmetic can run as one loop over whole buffers.
    static void take(Ramp& ramp, float* values, int n);

    Ramp inputGain, outputGain, levelTrim, engaged, liveBlend;
    Ramp chip, mix, echoLevel, echoFeedback, speakerBlend, followGain;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> echoDelay;
};
} // namespace tova
