/*
 * startAt sizes each ramp for the sample rate and jumps it to its target; headFor only changes
 * targets, so values glide; take fills a sub-block's buffer from one ramp.
 */
#include "engine/EngineRamps.h"

#include <algorithm>

namespace tova
{
void EngineRamps::take(Ramp& ramp, float* values, int n)
{
    // A settled ramp holds its target, so one fill replaces n steps.
    if (!ramp.isSmoothing())
    {
        std::fill_n(values, n, ramp.getTargetValue());
        return;
    }
    // On a copy, whose count and value stay in registers while the buffer is written.
    auto steps = ramp;
    for (int i = 0; i < n; ++i)
        values[i] = steps.getNextValue();
    // Writing the copy back leaves the ramp exactly n steps on, ready for the next sub-block.
    ramp = steps;
}

void EngineRamps::startAt(const Targets& t, double sampleRate)
{
    // Each reset sets the step count from rate and length: 20 ms at 48 kHz is 960 steps.
    for (auto* ramp : {&inputGain, &outputGain, &levelTrim, &engaged, &liveBlend})
        ramp->reset(sampleRate, 0.02);
    for (auto* ramp : {&chip, &mix, &echoLevel, &echoFeedback, &speakerBlend})
        ramp->reset(sampleRate, 0.03);
    echoDelay.reset(sampleRate, 0.2);
    followGain.reset(sampleRate, 0.25);

    // Current equal to target means no glide on the first block.
    inputGain.setCurrentAndTargetValue(t.inputGain);
    outputGain.setCurrentAndTargetValue(t.outputGain);
    levelTrim.setCurrentAndTargetValue(t.levelTrim);
    engaged.setCurrentAndTargetValue(t.engaged);
    liveBlend.setCurrentAndTargetValue(t.liveBlend);
    chip.setCurrentAndTargetValue(t.chip);
    mix.setCurrentAndTargetValue(t.mix);
    echoLevel.setCurrentAndTargetValue(t.echoLevel);
    echoFeedback.setCurrentAndTargetValue(t.echoFeedback);
    speakerBlend.setCurrentAndTargetValue(t.speakerBlend);
    echoDelay.setCurrentAndTargetValue(t.echoDelay);
    // headFor never moves the follow gain's target.
    followGain.setCurrentAndTargetValue(1.0f);
}

void EngineRamps::headFor(const Targets& t)
{
    inputGain.setTargetValue(t.inputGain);
    outputGain.setTargetValue(t.outputGain);
    levelTrim.setTargetValue(t.levelTrim);
    engaged.setTargetValue(t.engaged);
    liveBlend.setTargetValue(t.liveBlend);
    chip.setTargetValue(t.chip);
    mix.setTargetValue(t.mix);
    echoLevel.setTargetValue(t.echoLevel);
    echoFeedback.setTargetValue(t.echoFeedback);
    speakerBlend.setTargetValue(t.speakerBlend);
    echoDelay.setTargetValue(t.echoDelay);
}
} // namespace tova
