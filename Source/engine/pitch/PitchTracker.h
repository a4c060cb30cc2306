#pragma once

#include <memory>

namespace tova
{
// The chip voice's ear: conditions blocks of the pitch input, runs the pitch detector on
// every sample and reports, once per block, the pitch to play and how clear it is. A pitch is
// reported only while a note sounds; when the note ends it is forgotten.
class PitchTracker
{
public:
    static constexpr float lowestHz = 60.0f;
    static constexpr float highestHz = 1400.0f;
    static constexpr float hysteresisDb = -45.0f;
    static constexpr float lowestReportedHz = 30.0f;
    static constexpr float highestReportedHz = 2800.0f;
    static constexpr float minimumClarity = 0.6f;
    // What confirms a detection: its window's pulse pattern repeats at least this well, and it
    // lies this close (relative) to the detection half a window before it or to the pitch held
    // so far (closer to start a pitch than to go on with it), or it is a note's first detection
    // and at least this clear. A held pitch survives this many failed windows half a window
    // apart.
    static constexpr float minimumRegularity = 0.8f;
    static constexpr float startAgreement = 0.03125f;
    static constexpr float agreement = 0.06f;
    // ... or it lies that close to where the two detections half a window and a window before
    // it glide to, when they moved no more than this (relative) from one to the other.
    static constexpr float maximumGlideStep = 0.1f;
    static constexpr float clearLock = 0.95f;
    static constexpr int forgivenMisses = 1;
    // A confirmed pitch also goes on with detections this clear within this distance of it.
    static constexpr float sustainClarity = 0.8f;
    static constexpr float sustainAgreement = 0.12f;
    // The pulses a detection measures can line up in breath and noise too, most often in the
    // quiet stretches the conditioner's compressor lifts. A detection confirms or sustains a
    // pitch only where the input's waveform also repeats at its period at least this well
    // (normalised correlation; a sung vowel measures 0.8 and more, breath less than 0.4).
    static constexpr float minimumRepetition = 0.5f;
    // A vowel's fading tail goes on repeating at the pitch after its newest pulses have become
    // too weak for a detection: a confirmed pitch goes on while the input repeats at it, within
    // this spread of periods (relative: the pitch may still glide) at least this well, while
    // the input has fallen by no more than this from the note's loudest, and while its level
    // over the latest 10 ms has fallen no more than this (a sound that stops dead falls
    // further) and risen no more than this (the next note is swelling in) against the 10 ms
    // before. A sung vowel is smooth enough to correlate well a semitone or two off its
    // period, so a detection that finds another period the input repeats at better by more
    // than this ends the tail too: the next note has begun.
    static constexpr float tailSpread = 0.03f;
    static constexpr float tailRepetition = 0.4f;
    static constexpr float tailFallDb = 20.0f;
    static constexpr float tailStepFallDb = 15.0f;
    static constexpr float tailStepRiseDb = 6.0f;
    static constexpr float betterElsewhere = 0.05f;
    // A confirmed detection this far (relative) from the detector's pitch or further, up to the
    // largest step, moves the detector's pitch at once; further steps are left to its octave
    // logic (a fall to the sub-octave is 0.5).
    static constexpr float largestConfirmedStep = 0.25f;
    // A detection measures the pitch of its window's newest compared pulses, about this long
    // before the detection for a 200 Hz voice.
    static constexpr float measuredLagSeconds = 0.007f;
    // How far (relative) a pitch is carried on along its glide at most: about what a wide
    // vibrato (±9 % at 7 Hz) moves in 20 ms.
    static constexpr float furthestLead = 0.08f;

    PitchTracker();
    ~PitchTracker();
    PitchTracker(const PitchTracker&) = delete;
    PitchTracker& operator=(const PitchTracker&) = delete;

    // Builds a fresh conditioner and detector. Allocates.
    void prepare(double sampleRate);
    // Forgets the pitch; the detector's edges and the conditioner's state stay.
    void reset();
    // Does nothing before prepare(). A push is a feed and an update.
    void push(const float* samples, int count);
    // Runs the samples through the conditioner and the detector without deciding anything.
    void feed(const float* samples, int count);
    // Decides the pitch to report (and forgets it when the note has ended) from what was fed.
    void update();

    float getHz() const;
    // The reported pitch carried on along its glide to `aheadSamples` after the latest sample
    // fed: a detection measures the pitch some milliseconds back, and a voice that cannot look
    // ahead would otherwise trail every vibrato and glide by that much.
    float getHzAhead(int aheadSamples) const;
    float getClarity() const;
    // The detector's own frequency, which survives short dips of clarity within a note.
    float getDetectorHz() const;
    bool isGateOpen() const;
    // Samples (up to a second) since the onset gate last opened, 0 while it is shut: how long
    // the current note has sounded.
    int getSamplesSinceGateOpened() const;
    // Samples (up to a second) since two detections in a row last found periods further apart
    // than `agreement`, as breath, noise and most consonants give, and a hop more: no steady
    // pitch sounded before that.
    int getSamplesSincePeriodWandered() const;
    // Samples since a detection last confirmed or sustained the pitch, up to a window and one
    // sample: when a note ends, how long the pitch was only held over failed detections.
    int getSamplesSinceConfirmation() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
} // namespace tova
