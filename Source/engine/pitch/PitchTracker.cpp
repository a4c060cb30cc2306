#include "engine/pitch/PitchTracker.h"

#include "engine/pitch/PitchDetector.h"
#include "engine/pitch/SignalConditioner.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tova
{
struct PitchTracker::State
{
    std::optional<SignalConditioner> conditioner;
    std::optional<PitchDetector> detector;
    float sampleRate = 44100.0f;
    float clarity = 0.0f;
    float outputHz = 0.0f;
    bool gateWasOpen = false;
    float lastDetectedHz = 0.0f; // of the latest detection, 0 when it found no period
    bool confirmed = false;
    int misses = 0; // detections in a row that did not confirm the pitch

    void onDetection(float priorHz);
};

// Unpitched sound (noise, breath) often looks periodic to a single window: its strong pulses
// are sparse, so few bits can mismatch. Its detections wander from window to window, though,
// and its pulse pattern does not really repeat. A pitch therefore counts only when the window
// is regular and either agrees with the detection before it or with the pitch held so far, or
// is the plainly clear first window of a note. A voice is not that tidy: a window that catches
// a consonant, a creak or the turn of a vibrato can fail once, so the pitch is given up only
// after two windows in a row failed.
void PitchTracker::State::onDetection(float priorHz)
{
    const auto& found = detector->periodDetector().fundamental();
    clarity = std::clamp(found.periodicity, 0.0f, 1.0f);
    const auto detectedHz = found.period > 0.0f ? sampleRate / found.period : 0.0f;
    const auto near = [detectedHz](float reference)
    { return reference > 0.0f && std::abs(detectedHz - reference) < detectedHz * agreement; };

    const bool locked = priorHz == 0.0f && detector->frequency() != 0.0f;
    const bool agrees = detectedHz > 0.0f && (locked ? clarity >= clearLock : near(lastDetectedHz) || near(priorHz));
    // A held pitch goes on through windows that are less tidy but still plainly periodic near it.
    const bool sustains = confirmed && detectedHz > 0.0f && clarity >= sustainClarity &&
                          std::abs(detectedHz - priorHz) < detectedHz * sustainAgreement;
    if ((agrees && found.regularity >= minimumRegularity) || sustains)
    {
        confirmed = true;
        misses = 0;
    }
    else if (++misses >= forgivenMisses + 1 || priorHz == 0.0f)
    {
        confirmed = false;
    }
    lastDetectedHz = detectedHz;
}

PitchTracker::PitchTracker()
    : state(std::make_unique<State>())
{
}

PitchTracker::~PitchTracker() = default;

void PitchTracker::prepare(double sampleRate)
{
    const auto rate = static_cast<float>(sampleRate > 0.0 ? sampleRate : 44100.0);
    state->conditioner.emplace(SignalConditioner::Config{}, lowestHz, highestHz, rate);
    state->detector.emplace(lowestHz, highestHz, rate, hysteresisDb);
    state->sampleRate = rate;
}

void PitchTracker::reset()
{
    if (state->detector)
        state->detector->clearFrequency();
    state->outputHz = 0.0f;
}

void PitchTracker::push(const float* samples, int count)
{
    feed(samples, count);
    update();
}

void PitchTracker::feed(const float* samples, int count)
{
    auto& s = *state;
    if (!s.conditioner || !s.detector)
        return;

    for (int i = 0; i < count; ++i)
    {
        const auto priorHz = s.detector->frequency();
        if ((*s.detector)((*s.conditioner)(samples[i])))
            s.onDetection(priorHz);
    }
}

void PitchTracker::update()
{
    auto& s = *state;
    if (!s.conditioner || !s.detector)
        return;

    const bool gateOpen = s.conditioner->gateOpen();
    if (s.gateWasOpen && !gateOpen)
    {
        // The note ended: the next one is found afresh.
        s.detector->clearFrequency();
        s.outputHz = 0.0f;
    }
    else
    {
        const auto hz = s.detector->frequency();
        const bool reportable = gateOpen && hz >= lowestReportedHz && hz <= highestReportedHz &&
                                s.clarity >= minimumClarity && s.confirmed;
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
