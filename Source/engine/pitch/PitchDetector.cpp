#include "engine/pitch/PitchDetector.h"

#include <algorithm>
#include <cmath>

namespace tova
{
namespace
{
constexpr float lockPeriodicity = 0.9f; // clear enough to trust a new pitch outright
constexpr float weakPeriodicity = 0.8f; // too unclear to move the pitch
constexpr unsigned framesBeforeOctaveFolding = 3;
} // namespace

// On a glide (three values moving the same way in small steps) none of them is an outlier,
// and the median would only hold the pitch one window behind: the newest value is taken.
float PitchDetector::MedianOfThree::operator()(float v)
{
    const auto small = [](float from, float to) { return std::abs(to - from) < from * glideStep; };
    const bool gliding = beforeLast > 0.0f && last > 0.0f && small(beforeLast, last) && small(last, v) &&
                         (last - beforeLast) * (v - last) > 0.0f;
    const auto median = gliding ? v : std::max(std::min(v, last), std::min(std::max(v, last), beforeLast));
    beforeLast = last;
    last = v;
    return median;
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
            frequencyMedian(f); // history only: the first pitch of a note is taken as found
            hz = f;
            framesSinceShift = 0;
        }
    }
    return true;
}

// A whole multiple or fraction of the current pitch counts as an octave error once the pitch
// has been stable for a few detections: the current pitch is fed again in its place.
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
    if (multiple >= 2.0f && std::abs(current - incoming / multiple) < tolerance)
    {
        feed(incoming / multiple);
        return true;
    }
    return false;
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
    const auto median = current == fromPrediction ? fromPrediction : predictedMedian(fromPrediction);
    if (!(median > 0.0f))
    {
        feed(incoming);
        return;
    }
    if (std::abs(current - median) < tolerance)
    {
        feed(median);
        return;
    }
    if (foldOctave(current, median, tolerance))
        return;
    feed(std::abs(current - median) <= distance ? median : incoming);
}
} // namespace tova
