#pragma once

#include "engine/pitch/PeriodDetector.h"

namespace tova
{
// Turns the period detector's periods into a frequency: a median of three against outliers,
// a preference for the current pitch, and corrections for octave jumps within a note.
class PitchDetector
{
public:
    // The median of a value and the two fed before it, or the value itself where the three
    // glide one way in steps smaller than glideStep (relative).
    class MedianOfThree
    {
    public:
        static constexpr float glideStep = 0.08f;

        float operator()(float v);

    private:
        float last = 0.0f;
        float beforeLast = 0.0f;
    };

    PitchDetector(float lowestHz, float highestHz, float sampleRate, float hysteresisDb);

    // One sample; true when a new fundamental was measured in it.
    bool operator()(float s);

    // Moves the frequency towards a newly measured one, unless that looks like an octave
    // error or an outlier.
    void bias(float incomingHz);

    float frequency() const { return hz; }
    // Forgets the pitch and the pitches before it, so the next note is found afresh: a median
    // that still held the last note's pitches would pull the new one back to them.
    void clearFrequency()
    {
        hz = 0.0f;
        frequencyMedian = {};
        predictedMedian = {};
    }

    float periodicity() const { return periods.fundamental().periodicity; }
    const PeriodDetector& periodDetector() const { return periods; }

private:
    void feed(float v) { hz = frequencyMedian(v); }
    bool foldOctave(float current, float incoming, float tolerance);

    PeriodDetector periods;
    float sampleRate;
    float hz = 0.0f;
    MedianOfThree frequencyMedian;
    MedianOfThree predictedMedian;
    unsigned framesSinceShift = 0;
};
} // namespace tova
