#include "engine/pitch/PitchDetector.h"

#include <algorithm>
#include <cmath>

namespace tova
{
namespace
{
constexpr float lockPeriodicity = 0.9f; // clear enough to trust a new pitch outright
constexpr float weakPeriodicity = 0.8f; // too unclear to move the pitch
// Octave folding starts once the pitch has held for a window and a half.
constexpr unsigned framesBeforeOctaveFolding = 3 * ZeroCrossingCollector::hopsPerWindow / 2;
// How much less of its pulses a shorter period may repeat and still count as repeating as well.
constexpr float octaveRegularityMargin = 0.015f;
} // namespace

float PitchDetector::JumpGuard::operator()(float v)
{
    const auto near = [v](float reference) { return withinStep(reference, v); };
    if (passed == 0.0f || near(passed) || (near(pending) && ++agreeing >= confirmingValues))
    {
        passed = v;
        pending = 0.0f;
        agreeing = 0;
        return passed;
    }
    if (!near(pending))
        agreeing = 0;
    pending = v;
    return passed;
}

PitchDetector::PitchDetector(float lowestHz, float highestHz, float rate, float hysteresisDb)
    : periods(lowestHz, highestHz, rate, hysteresisDb)
    , sampleRate(rate)
{
}

bool PitchDetector::operator()(float s)
{
    if (!periods(s))
        return false;

    const auto& found = periods.fundamental();
    if (hz != 0.0f)
    {
        if (found.periodicity < weakPeriodicity)
            framesSinceShift = 0;
        if (found.period != -1.0f)
        {
            const auto f = sampleRate / found.period;
            if (f > 0.0f)
                bias(f);
        }
    }
    if (hz == 0.0f && found.periodicity >= lockPeriodicity && found.period != -1.0f)
    {
        const auto f = sampleRate / found.period;
        if (f > 0.0f)
        {
            hz = frequencyGuard(f);
            framesSinceShift = 0;
        }
    }
    return true;
}

// A whole multiple or fraction of the current pitch counts as an octave error once the pitch
// has been stable for a few detections: the current pitch is fed again in its place. Not so a
// multiple whose shorter period the latest pulses repeat as well as the current one: a pulse
// train that repeats every period also repeats every two, so there the current pitch was the
// error (a weak tone at half the voice's pitch, a radio's hum, makes the longer period win a
// detection now and then, and the pitch would otherwise stay folded onto it).
bool PitchDetector::foldOctave(float current, float incoming, float tolerance)
{
    if (framesSinceShift < framesBeforeOctaveFolding)
        return false;
    if (current > incoming)
    {
        const auto multiple = std::round(current / incoming);
        if (multiple >= 2.0f && std::abs(current - multiple * incoming) < tolerance)
        {
            feed(multiple * incoming);
            return true;
        }
        return false;
    }
    const auto multiple = std::round(incoming / current);
    if (multiple >= 2.0f && std::abs(current - incoming / multiple) < tolerance &&
        !shorterPeriodRepeatsAsWell(incoming, current))
    {
        feed(incoming / multiple);
        return true;
    }
    return false;
}

bool PitchDetector::shorterPeriodRepeatsAsWell(float higherHz, float lowerHz) const
{
    const auto shorter = sampleRate / higherHz;
    const auto longer = sampleRate / lowerHz;
    if (!(shorter >= static_cast<float>(periods.minimumPeriod())) ||
        !(longer <= static_cast<float>(periods.bitstream().size() / 2)))
        return false;
    return periods.regularityAt(static_cast<int>(std::lround(shorter))) >=
           periods.regularityAt(static_cast<int>(std::lround(longer))) - octaveRegularityMargin;
}

void PitchDetector::bias(float incoming)
{
    const auto current = hz;
    const auto tolerance = current * 0.03125f;
    const auto distance = std::abs(current - incoming);
    const auto p = periods.fundamental().periodicity;

    ++framesSinceShift;
    if (distance < tolerance)
    {
        feed(incoming);
        return;
    }
    if (foldOctave(current, incoming, tolerance))
        return;
    if (p <= weakPeriodicity)
    {
        feed(current);
        return;
    }
    if (p >= lockPeriodicity)
    {
        feed(incoming);
        if (hz == incoming)
            framesSinceShift = 0;
        return;
    }

    // In between: let the shape of the latest pulses decide.
    const auto predicted = periods.predictPeriod();
    if (predicted < static_cast<float>(periods.minimumPeriod()))
    {
        feed(incoming);
        return;
    }
    const auto fromPrediction = sampleRate / predicted;
    const auto guarded = current == fromPrediction ? fromPrediction : predictedGuard(fromPrediction);
    if (!(guarded > 0.0f))
    {
        feed(incoming);
        return;
    }
    if (std::abs(current - guarded) < tolerance)
    {
        feed(guarded);
        return;
    }
    if (foldOctave(current, guarded, tolerance))
        return;
    feed(std::abs(current - guarded) <= distance ? guarded : incoming);
}
} // namespace tova
