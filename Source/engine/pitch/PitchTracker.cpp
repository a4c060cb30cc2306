#include "engine/pitch/PitchTracker.h"

#include "engine/pitch/PitchDetector.h"
#include "engine/pitch/Repetition.h"
#include "engine/pitch/SignalConditioner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tova
{
namespace
{
// The detections a glide is measured over: two hops, so that one detection's jitter moves the
// carried pitch less than the glide does.
constexpr std::size_t glideDetections = 3;
} // namespace

struct PitchTracker::State
{
    std::optional<SignalConditioner> conditioner;
    std::optional<PitchDetector> detector;
    Repetition repetition;
    float sampleRate = 44100.0f;
    float clarity = 0.0f;
    float outputHz = 0.0f;
    bool gateWasOpen = false;
    // The detections before the latest one, newest first: what each found (0: no period) and
    // the same only where its window was regular. A detection is checked against the one half
    // a window before it, whose compared pulses are mostly others: windows a hop apart share
    // most of theirs, so noise would agree with itself there.
    static constexpr int hopsApart = static_cast<int>(ZeroCrossingCollector::hopsPerWindow / 2);
    // Failed detections a held pitch survives: those of one failed window half a window long.
    static constexpr int forgivenHops = (forgivenMisses + 1) * hopsApart - 1;
    std::array<float, 2 * hopsApart> recentHz{};
    std::array<float, 2 * hopsApart> recentRegularHz{};
    bool confirmed = false;
    int misses = 0;            // detections in a row that did not confirm the pitch
    int sinceConfirmation = 0; // samples since a detection last confirmed the pitch
    int confirmations = 0;     // confirming detections in a row
    int holdSamples = 0;       // how long a confirmation carries a held pitch over a failed window
    int sinceGateOpened = 0;   // samples, up to a second
    // Samples (up to a second) since the detections last found a period that wandered off the
    // one found just before it, as breath and noise do, and the hop before that detection (the
    // steady period may have begun anywhere after the one before it). Detections that find no
    // period leave it running: a note that swells in gives none until it is loud enough.
    int sincePeriodWandered = 0;
    int hopSamples = 0;
    int secondSamples = 44100;
    // The detector's frequency after each of the latest detections, newest first, and how far
    // it glided per sample (as a log ratio) over them while it moved smoothly; 0 otherwise.
    std::array<float, glideDetections> glideHz{};
    float glidePerSample = 0.0f;
    int sinceDetection = 0;
    // The conditioner's envelope at its highest since the pitch was confirmed: how far a tail
    // has faded.
    float notePeak = 0.0f;

    void onDetection(float priorHz);
    // How well a fading tail still repeats at the held pitch; 0 once it has faded too far from
    // the note's loudest, or its level jumps.
    float tailRepetitionAt(float hz) const
    {
        if (conditioner->envelope() < notePeak * std::pow(10.0f, -tailFallDb / 20.0f))
            return 0.0f;
        const auto step = repetition.levelChangeDb();
        if (!(step >= -tailStepFallDb) || !(step <= tailStepRiseDb))
            return 0.0f;
        const auto period = sampleRate / hz;
        return repetition.at(period, static_cast<int>(tailSpread * period));
    }
    // Forgets the pitch within the detector, and the glide that led to it.
    void forgetPitch()
    {
        detector->clearFrequency();
        glideHz.fill(0.0f);
        glidePerSample = 0.0f;
    }
};

// Unpitched sound (noise, breath) often looks periodic to a single window: its strong pulses
// are sparse, so few bits can mismatch. Its detections wander from window to window, though,
// and its pulse pattern does not really repeat. A pitch therefore counts only when the window
// is regular, the waveform itself repeats at its period, and it either agrees with the
// detection before it (or, once confirmed, with the pitch held so far), or is the plainly
// clear first window of a note. Where a confirmed vowel fades or changes its shape too fast
// for its pulses to line up, its waveform still repeating carries the pitch on.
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
    const auto before = recentRegularHz[hopsApart - 1];
    const auto earlier = before > 0.0f ? recentRegularHz[2 * hopsApart - 1] : 0.0f;
    const auto glide = earlier > 0.0f ? before * before / earlier : 0.0f;
    const bool onGlide = glide > 0.0f && std::abs(glide - before) < before * maximumGlideStep;

    // The detector has just found a pitch afresh. In a note's first window a plainly clear
    // detection counts on its own. Later on the detector found it afresh because it forgot a
    // pitch within an open gate, where breath and noise sound too: there the window's pulses
    // must also repeat plainly, and it must agree with the detection a hop before.
    const bool locked =
        priorHz == 0.0f && detector->frequency() != 0.0f &&
        (sinceGateOpened < holdSamples || (found.regularity >= clearLock && near(recentHz[0])));
    const bool agrees =
        detectedHz > 0.0f &&
        (locked ? clarity >= clearLock
                : near(recentHz[hopsApart - 1]) || (onGlide && near(glide)) || (confirmed && near(priorHz)));
    // An established pitch (confirmed over half a window) goes on through windows that are
    // less tidy but still plainly periodic near it, and through a failed window, but only
    // straight on from a confirmation: after a pause the next note confirms itself. A single
    // lucky window of noise establishes nothing.
    const bool held = confirmed && confirmations > hopsApart && sinceConfirmation <= holdSamples;
    const bool sustains = held && detectedHz > 0.0f && clarity >= sustainClarity &&
                          std::abs(detectedHz - priorHz) < detectedHz * sustainAgreement;
    // How well the input repeats at the detected period (within a sample of it): asked last,
    // and at most once, for it costs a correlation.
    std::optional<float> detectedRepetition;
    const auto repetitionAtDetection = [this, detectedHz, &detectedRepetition]
    {
        if (!detectedRepetition)
            detectedRepetition = repetition.at(sampleRate / detectedHz, 1);
        return *detectedRepetition;
    };
    const bool confirms =
        agrees && found.regularity >= minimumRegularity && repetitionAtDetection() >= minimumRepetition;
    if (confirms)
    {
        // The detection passed the test the detector's jump guard applies to a step (it agrees
        // with the detection half a window before it), but the guard may still hold the old
        // pitch: weaker windows in between feed it the old pitch again and restart its count,
        // so a spoken step of a semitone or two waited three or four detections. It is taken.
        const auto heldHz = detector->frequency();
        if (heldHz > 0.0f && !PitchDetector::JumpGuard::withinStep(heldHz, detectedHz) &&
            std::abs(detectedHz - heldHz) < heldHz * largestConfirmedStep)
            detector->takeConfirmed(detectedHz);
        const auto envelope = conditioner->envelope();
        notePeak = confirmations == 0 ? envelope : std::max(notePeak, envelope);
        confirmed = true;
        misses = 0;
        sinceConfirmation = 0;
        ++confirmations;
    }
    else if (sustains && repetitionAtDetection() >= minimumRepetition)
    {
        notePeak = std::max(notePeak, conditioner->envelope());
        misses = 0;
        sinceConfirmation = 0;
    }
    else if (const auto tail = confirmed && priorHz > 0.0f ? tailRepetitionAt(priorHz) : 0.0f;
             tail >= tailRepetition &&
             (detectedHz == 0.0f || repetitionAtDetection() <= tail + betterElsewhere))
    {
        // The tail repeats at the pitch as a clear window would: it counts as clear as that.
        clarity = std::max(clarity, tail);
        misses = 0;
        sinceConfirmation = 0;
    }
    else if (++misses > forgivenHops || !held || priorHz == 0.0f)
    {
        confirmed = false;
        confirmations = 0;
    }
    const auto previousHz = recentHz[0];
    if (detectedHz > 0.0f && previousHz > 0.0f && std::abs(detectedHz - previousHz) >= detectedHz * agreement)
        sincePeriodWandered = hopSamples;
    const bool regular = detectedHz > 0.0f && found.regularity >= minimumRegularity;
    std::copy_backward(recentHz.begin(), recentHz.end() - 1, recentHz.end());
    std::copy_backward(recentRegularHz.begin(), recentRegularHz.end() - 1, recentRegularHz.end());
    recentHz[0] = detectedHz;
    recentRegularHz[0] = regular ? detectedHz : 0.0f;

    std::copy_backward(glideHz.begin(), glideHz.end() - 1, glideHz.end());
    glideHz[0] = detector->frequency();
    sinceDetection = 0;
    // Only a pitch that moved smoothly is carried on: not one that jumped, started or ended.
    const bool gliding = std::equal(glideHz.begin() + 1, glideHz.end(), glideHz.begin(),
                                    &PitchDetector::JumpGuard::withinStep);
    glidePerSample = gliding
                         ? std::log(glideHz.front() / glideHz.back()) /
                               static_cast<float>((glideHz.size() - 1) * static_cast<std::size_t>(hopSamples))
                         : 0.0f;
}

PitchTracker::PitchTracker()
    : state(std::make_unique<State>())
{
}

PitchTracker::~PitchTracker() = default;

void PitchTracker::prepare(double sampleRate)
{
    const auto rate = static_cast<float>(sampleRate > 0.0 ? sampleRate : 44100.0);
    // Everything starts over, the confirmation history too: a tracker prepared again hears
    // the same input as one prepared once.
    *state = State{};
    state->conditioner.emplace(SignalConditioner::Config{}, lowestHz, highestHz, rate);
    state->detector.emplace(lowestHz, highestHz, rate, hysteresisDb);
    state->sampleRate = rate;
    state->secondSamples = static_cast<int>(rate);
    // A window of the detector: two periods of the lowest pitch.
    state->holdSamples = static_cast<int>(2.0f / lowestHz * rate);
    state->hopSamples = state->holdSamples / static_cast<int>(ZeroCrossingCollector::hopsPerWindow);
    state->repetition.prepare(rate, lowestHz);
}

void PitchTracker::reset()
{
    if (state->detector)
        state->forgetPitch();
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
        s.sinceDetection = std::min(s.sinceDetection + 1, s.holdSamples);
        s.repetition.push(samples[i]);
        if ((*s.detector)((*s.conditioner)(samples[i])))
            s.onDetection(priorHz);
        s.sinceGateOpened = s.conditioner->gateOpen() ? std::min(s.sinceGateOpened + 1, s.secondSamples) : 0;
        s.sincePeriodWandered = std::min(s.sincePeriodWandered + 1, s.secondSamples);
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
        s.forgetPitch();
        s.outputHz = 0.0f;
        s.confirmed = false;
        s.misses = 0;
        s.confirmations = 0;
    }
    else
    {
        // No detection has confirmed or sustained a pitch for a whole window, though the gate is
        // still open (a consonant, a breath between two vowels): the detector forgets the last
        // vowel's pitch, so that the next vowel is found afresh instead of being held back (or
        // folded) as a jump from it.
        if (!s.confirmed && s.sinceConfirmation > s.holdSamples)
            s.forgetPitch();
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
float PitchTracker::getHzAhead(int aheadSamples) const
{
    const auto& s = *state;
    if (s.outputHz <= 0.0f || s.glidePerSample == 0.0f)
        return s.outputHz;
    const auto ahead =
        static_cast<float>(s.sinceDetection + aheadSamples) + measuredLagSeconds * s.sampleRate;
    const auto ratio =
        std::clamp(std::exp(s.glidePerSample * ahead), 1.0f / (1.0f + furthestLead), 1.0f + furthestLead);
    return s.outputHz * ratio;
}
float PitchTracker::getClarity() const
{
    return state->clarity;
}
float PitchTracker::getDetectorHz() const
{
    return state->detector ? state->detector->frequency() : 0.0f;
}
int PitchTracker::getSamplesSinceGateOpened() const
{
    return state->sinceGateOpened;
}
int PitchTracker::getSamplesSincePeriodWandered() const
{
    return state->sincePeriodWandered;
}
int PitchTracker::getSamplesSinceConfirmation() const
{
    return state->sinceConfirmation;
}
bool PitchTracker::isGateOpen() const
{
    return state->conditioner && state->conditioner->gateOpen();
}
} // namespace tova
