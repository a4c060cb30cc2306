#pragma once

#include "engine/pitch/PeriodDetector.h"

#include <cmath>

namespace tova
{
// Turns the period detector's periods into a frequency: a guard against single wild
// detections, a preference for the current pitch, and corrections for octave jumps within a
// note.
class PitchDetector
{
public:
    // Passes a value that lies within `step` (relative) of the one passed before it at once, so
    // a held, gliding or vibrating pitch is followed without delay (a fast spoken glide moves
    // about 3 % from one detection to the next). A jump further than that passes only once the
    // values half a window later still agree with it: adjacent windows share most of their
    // pulses, so noise in them would agree with itself. Until then the value before it holds.
    class JumpGuard
    {
    public:
        static constexpr float step = 0.05f;
        static constexpr int confirmingValues = static_cast<int>(ZeroCrossingCollector::hopsPerWindow / 2);

        // Whether v lies within `step` of a (positive) reference: a move the guard passes at once.
        static bool withinStep(float reference, float v)
        {
            return reference > 0.0f && std::abs(v - reference) < reference * step;
        }

        float operator()(float v);

    private:
        float passed = 0.0f;
        float pending = 0.0f; // the latest value of a jump that waits for confirmation, 0: none
        int agreeing = 0;     // values since the jump that agreed with it
    };

    PitchDetector(float lowestHz, float highestHz, float sampleRate, float hysteresisDb);

    // One sample; true when a new fundamental was measured in it.
    bool operator()(float s);

    // Moves the frequency towards a newly measured one, unless that looks like an octave
    // error or an outlier.
    void bias(float incomingHz);

    float frequency() const { return hz; }
    // Forgets the pitch and the pitches before it, so the next note is found afresh: a guard
    // that still held the last note's pitch would take the new one for a jump.
    void clearFrequency()
    {
        hz = 0.0f;
        frequencyGuard = {};
        predictedGuard = {};
    }

    // Takes a pitch that the caller has confirmed as the jump guard would (it agrees with a
    // detection half a window before it), without waiting for the guard.
    void takeConfirmed(float newHz)
    {
        frequencyGuard = {};
        hz = frequencyGuard(newHz);
        framesSinceShift = 0;
    }

    float periodicity() const { return periods.fundamental().periodicity; }
    const PeriodDetector& periodDetector() const { return periods; }

private:
    void feed(float v) { hz = frequencyGuard(v); }
    bool foldOctave(float current, float incoming, float tolerance);
    bool shorterPeriodRepeatsAsWell(float higherHz, float lowerHz) const;

    PeriodDetector periods;
    float sampleRate;
    float hz = 0.0f;
    JumpGuard frequencyGuard;
    JumpGuard predictedGuard;
    unsigned framesSinceShift = 0;
};
} // namespace tova
