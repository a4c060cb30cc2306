/*
 * Collects the positive pulses of the conditioned signal within a sliding window of frames, each
 * with its interpolated zero crossing, peak, width and trailing edge. update() takes one sample;
 * advanceFrame() counts frames and, once the window is full and no pulse is open, marks it ready,
 * so the next update() first slides every edge back by a hop. Age 0 is always the newest pulse.
 */
#include "engine/pitch/ZeroCrossingCollector.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace tova
{
namespace
{
std::size_t windowBits(float lowestHz, float sampleRate)
{
    const auto n = static_cast<std::size_t>(2.0f / lowestHz * sampleRate);
    // Two periods of the lowest pitch, rounded up to whole 64s, at least 128: 60 Hz at 48 kHz
    // gives 1600.
    return n > 128 ? (n + 63) / 64 * 64 : 128;
}

// Where the line through the samples around the crossing meets zero, relative to the first
// sample above zero, in frames (a negative fraction).
float crossingOffset(const ZeroCrossingCollector::Info& e)
{
    // Example: before -0.2, after 0.6 gives -0.25.
    return e.before / (e.after - e.before);
}
} // namespace

float ZeroCrossingCollector::Info::periodTo(const Info& newer) const
{
    // Edges 100 and 150 with offsets -0.25 and -0.5 give 50.25 frames.
    return static_cast<float>(newer.leadingEdge - leadingEdge) + crossingOffset(*this) -
           crossingOffset(newer);
}

ZeroCrossingCollector::ZeroCrossingCollector(float hysteresis, float lowestHz, float sampleRate)
    : threshold(hysteresis)
    , window(windowBits(lowestHz, sampleRate))
    , ring(static_cast<std::size_t>(juce::nextPowerOfTwo(static_cast<int>(window / 2))))
{
}

float ZeroCrossingCollector::peakPulse() const
{
    return *std::max_element(hopPeaks.begin(), hopPeaks.end());
}

void ZeroCrossingCollector::reset()
{
    count = 0;
    inside = false;
    frameIndex = 0;
}

void ZeroCrossingCollector::advanceFrame()
{
    ++frameIndex;
    if (frameIndex < window || inside)
        return;
    frameIndex -= hopSize();
    // With fewer than two pulses there is no period to measure, so everything is forgotten instead
    // of slid.
    if (count < 2)
        reset();
    else
        ready = true;
}

void ZeroCrossingCollector::slide()
{
    const auto hop = static_cast<int>(hopSize());
    for (std::size_t age = 0; age < count; ++age)
    {
        auto& e = edge(age);
        e.leadingEdge -= hop;
        if (age == 0 && inside)
            continue; // still open: no trailing edge yet
        e.trailingEdge -= hop;
        if (e.trailingEdge < 0)
        {
            count = age; // this pulse and every older one left the window
            break;
        }
    }
    ready = false;
    currentHop = (currentHop + 1) % hopPeaks.size();
    hopPeaks[currentHop] = 0.0f;
}

void ZeroCrossingCollector::update(float x)
{
    if (ready)
        slide();
    if (count >= ring.size())
        reset();

    const auto frameNow = static_cast<int>(frameIndex);
    if (x > 0.0f)
    {
        if (inside)
        {
            auto& e = edge(0);
            e.peak = std::max(e.peak, x);
            // Set once: frames from the leading edge to the first sample below 30 % of the peak so
            // far.
            if (e.width == 0.0f && 0.3f * e.peak > x)
                e.width = static_cast<float>(frameNow - e.leadingEdge);
        }
        else
        {
            // The newest index steps backward through the ring, which keeps age 0 on the newest
            // pulse.
            newest = (newest + ring.size() - 1) & (ring.size() - 1);
            ++count;
            edge(0) = Info{previous, x, x, frameNow, openEdge, 0.0f};
            inside = true;
        }
        hopPeaks[currentHop] = std::max(hopPeaks[currentHop], x);
    }
    else if (inside && x < threshold)
    {
        // Only a fall below the hysteresis threshold closes a pulse, so small wiggles around zero
        // do not split it.
        inside = false;
        edge(0).trailingEdge = frameNow;
    }
    previous = x;
}
} // namespace tova
