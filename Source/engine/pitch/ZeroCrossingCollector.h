#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <vector>

namespace tova
{
// Records every positive pulse of the signal (from an upward zero crossing to the next fall
// below a small negative hysteresis) as an edge, within a sliding window of two periods of
// the lowest pitch. When a window is full it slides on by a hop of a quarter window, so that a
// pitch is measured soon after the voice moves it.
class ZeroCrossingCollector
{
public:
    static constexpr int openEdge = INT_MIN;
    static constexpr std::size_t hopsPerWindow = 4;

    struct Info
    {
        float before = 0.0f; // last sample at or below zero before the crossing
        float after = 0.0f;  // first sample above zero
        float peak = 0.0f;
        int leadingEdge = 0;
        int trailingEdge = openEdge;
        float width = 0.0f; // frames until the pulse first fell below 0.3 x peak

        // Fractional period from this (older) edge to a newer one, from the exact crossings.
        float periodTo(const Info& newer) const;
    };

    ZeroCrossingCollector(float hysteresis, float lowestHz, float sampleRate);

    // One sample. A window that became ready on the previous sample slides on first.
    void update(float x);
    void reset();

    // Moves the frame on by one; at the end of a window (outside a pulse) the window slides
    // by a hop and becomes ready, or restarts when it holds fewer than two edges.
    void advanceFrame();

    std::size_t windowSize() const { return window; }
    std::size_t hopSize() const { return window / hopsPerWindow; }
    std::size_t capacity() const { return ring.size(); }
    std::size_t numEdges() const { return count; }
    std::size_t frame() const { return frameIndex; }
    bool insidePulse() const { return inside; }
    bool isReady() const { return ready; }
    float hysteresis() const { return threshold; }
    float peakPulse() const;

    // 0 is the newest edge.
    const Info& operator[](std::size_t age) const { return ring[slot(age)]; }

private:
    std::size_t slot(std::size_t age) const { return (newest + age) & (ring.size() - 1); }
    Info& edge(std::size_t age) { return ring[slot(age)]; }
    void slide();

    float threshold;
    std::size_t window;
    std::vector<Info> ring;
    std::size_t newest = 0;
    std::size_t count = 0;
    std::size_t frameIndex = 0;
    bool inside = false;
    bool ready = false;
    // The highest pulse of each hop in the window; the current hop's at currentHop.
    std::array<float, hopsPerWindow> hopPeaks{};
    std::size_t currentHop = 0;
    float previous = 0.0f;
};
} // namespace tova
