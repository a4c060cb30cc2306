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
    // The pitches of the latest two regular windows in a row, the newer first (0: none).
    float glideHz[2]{};
    bool confirmed = false;
    int misses = 0;            // detections in a row that did not confirm the pitch
    int sinceConfirmation = 0; // samples since a detection last confirmed the pitch
    int confirmations = 0;     // confirming detections in a row
    int holdSamples = 0;       // how long a confirmation carries a held pitch over a failed window

    void onDetection(float priorHz);
};

// Unpitched sound (noise, breath) often looks periodic to a single window: its strong pulses
// are sparse, so few bits can mismatch. Its detections wander from window to window, though,
// and its pulse pattern does not really repeat. A pitch therefore counts only when the window
// is regular and either agrees with the detection before it (or, once confirmed, with the
// pitch held so far), or is the plainly clear first window of a note.
void PitchTracker::State::onDetection(float priorHz)
{
    const auto& found = detector->periodDetector().fundamental();
    clarity = std::clamp(found.periodicity, 0.0f, 1.0f);
    const auto detectedHz = found.period > 0.0f ? sampleRate / found.period : 0.0f;
    // Starting a pitch takes close agreement; a held pitch may move further between windows,
    // as a vibrato or a spoken glide does.
    const auto tolerance = confirmed ? agreement : startAgreement;
    const auto near = [detectedHz, tolerance](float reference)
    { return reference > 0.0f && std::abs(detectedHz - reference) < detectedHz * tolerance; };
    // A spoken pitch glides: it often moves more between two windows than the agreement
    // allows, but on along the line that the two regular windows before it drew.
    const auto glide = glideHz[0] > 0.0f && glideHz[1] > 0.0f ? glideHz[0] * glideHz[0] / glideHz[1] : 0.0f;
    const bool onGlide = glide > 0.0f && std::abs(glide - glideHz[0]) < glideHz[0] * maximumGlideStep;

    const bool locked = priorHz == 0.0f && detector->frequency() != 0.0f;
    const bool agrees = detectedHz > 0.0f && (locked ? clarity >= clearLock
                                                     : near(lastDetectedHz) || (onGlide && near(glide)) ||
                                                           (confirmed && near(priorHz)));
    // An established pitch (confirmed by two windows in a row) goes on through windows that are
    // less tidy but still plainly periodic near it, and through a single failed window, but
    // only straight on from a confirmation: after a pause the next note confirms itself. A
    // single lucky window of noise establishes nothing.
    const bool held = confirmed && confirmations >= 2 && sinceConfirmation <= holdSamples;
    const bool sustains = held && detectedHz > 0.0f && clarity >= sustainClarity &&
                          std::abs(detectedHz - priorHz) < detectedHz * sustainAgreement;
    if (agrees && found.regularity >= minimumRegularity)
    {
        confirmed = true;
        misses = 0;
        sinceConfirmation = 0;
        ++confirmations;
    }
    else if (sustains)
    {
        misses = 0;
        sinceConfirmation = 0;
    }
    else if (++misses > forgivenMisses || !held || priorHz == 0.0f)
    {
        confirmed = false;
        confirmations = 0;
    }
    lastDetectedHz = detectedHz;
    const bool regular = detectedHz > 0.0f && found.regularity >= minimumRegularity;
    glideHz[1] = regular ? glideHz[0] : 0.0f;
    glideHz[0] = regular ? detectedHz : 0.0f;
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
    // Two hops of the detector's window (each half a window of the lowest pitch's two periods).
    state->holdSamples = static_cast<int>(2.0f / lowestHz * rate);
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
        s.sinceConfirmation = std::min(s.sinceConfirmation + 1, s.holdSamples + 1);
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
    if (!gateOpen)
    {
        // The note ended: the next one is found afresh. This holds for as long as the gate is
        // shut, so that the detector cannot lock on the note's dying edges in the meantime and
        // hand that pitch to the next note.
        s.detector->clearFrequency();
        s.outputHz = 0.0f;
        s.confirmed = false;
        s.misses = 0;
        s.confirmations = 0;
    }
    else
    {
        const auto hz = s.detector->frequency();
        const bool reportable =
            hz >= lowestReportedHz && hz <= highestReportedHz && s.clarity >= minimumClarity && s.confirmed;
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
