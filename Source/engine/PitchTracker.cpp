/*
 * Runs each pushed sample through a signal conditioner and then a pitch detector, both built in
 * prepare(), and turns the detector's estimate into a reported pitch. Whenever the detector call
 * returns true, its periodicity, clamped to 0..1, becomes the clarity, which persists across
 * blocks. After each pushed block the tracker reports the detector's frequency only while the gate
 * is open, the frequency lies in the reported range and the clarity reaches the minimum; otherwise
 * it reports 0. push() does nothing until prepare() has run.
 */
#include "engine/PitchTracker.h"

#include "engine/PitchDetector.h"
#include "engine/SignalConditioner.h"

#include <algorithm>
#include <optional>

namespace tova
{
struct PitchTracker::State
{
    std::optional<SignalConditioner> conditioner;
    std::optional<PitchDetector> detector;
    float clarity = 0.0f;
    float outputHz = 0.0f;
    bool gateWasOpen = false;
};

PitchTracker::PitchTracker()
    : state(std::make_unique<State>())
{
}

PitchTracker::~PitchTracker() = default;

void PitchTracker::prepare(double sampleRate)
{
    // A rate of zero or below falls back to 44100 Hz, so the conditioner and detector are never
    // built with a zero rate.
    const auto rate = static_cast<float>(sampleRate > 0.0 ? sampleRate : 44100.0);
    state->conditioner.emplace(SignalConditioner::Config{}, lowestHz, highestHz, rate);
    state->detector.emplace(lowestHz, highestHz, rate, hysteresisDb);
}

void PitchTracker::reset()
{
    if (state->detector)
        state->detector->clearFrequency();
    // Clarity and the gate's last state survive a reset; only the frequency estimate and the
    // output are cleared.
    state->outputHz = 0.0f;
}

void PitchTracker::push(const float* samples, int count)
{
    auto& s = *state;
    if (!s.conditioner || !s.detector)
        return;

    for (int i = 0; i < count; ++i)
        if ((*s.detector)((*s.conditioner)(samples[i])))
            s.clarity = std::clamp(s.detector->periodicity(), 0.0f, 1.0f);

    const bool gateOpen = s.conditioner->gateOpen();
    // The gate is read once per push, after the whole block, so a closing gate is seen at block
    // granularity.
    if (s.gateWasOpen && !gateOpen)
    {
        // The note ended: the next one is found afresh.
        s.detector->clearFrequency();
        s.outputHz = 0.0f;
    }
    else
    {
        const auto hz = s.detector->frequency();
        const bool reportable =
            gateOpen && hz >= lowestReportedHz && hz <= highestReportedHz && s.clarity >= minimumClarity;
        s.outputHz = reportable ? hz : 0.0f;
    }
    s.gateWasOpen = gateOpen;
}

float PitchTracker::getHz() const
{
    return state->outputHz;
}
float PitchTracker::getClarity() const
{
    return state->clarity;
}
float PitchTracker::getDetectorHz() const
{
    return state->detector ? state->detector->frequency() : 0.0f;
}
bool PitchTracker::isGateOpen() const
{
    return state->conditioner && state->conditioner->gateOpen();
}
} // namespace tova
