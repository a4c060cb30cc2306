#pragma once

#include "engine/pitch/BitstreamAcf.h"
#include "engine/pitch/ZeroCrossingCollector.h"

#include <cstdint>

namespace tova
{
// Finds the fundamental period of a conditioned signal: the strong pulses of each window are
// drawn into a bitstream, which is compared with itself only at the distances between strong
// edges; a collector keeps the best candidate and recognises whole multiples of it. The
// period is refined to a fraction of a sample from the exact crossing positions.
class PeriodDetector
{
public:
    struct Fundamental
    {
        float period = -1.0f; // samples, -1 = none
        float periodicity = 0.0f;
        // The share of the strong pulses that repeat at the period: 1 - mismatches / one bits
        // in both copies. Unlike the periodicity it does not grow when pulses are sparse.
        float regularity = 0.0f;
    };

    // A candidate period from the edge pair a (older) .. b (newer).
    struct Candidate
    {
        ZeroCrossingCollector::Info a, b;
        int period = 0;
        float periodicity = 0.0f;

        float fractionalPeriod() const { return a.periodTo(b); }
    };

    // Keeps the best candidate of one window and notices when a longer one is a whole
    // multiple of it.
    class CandidateCollector
    {
    public:
        CandidateCollector(float periodTolerance, float periodicityTolerance, int range);

        void add(const Candidate& candidate);
        bool empty() const { return !hasCandidate; }
        const Candidate& held() const { return best; }
        int harmonic() const { return harmonicNumber; }
        // The held candidate's fractional period divided by its harmonic.
        float fundamentalPeriod() const;

    private:
        bool trySubHarmonic(int n, const Candidate& candidate);
        void take(const Candidate& candidate);

        float periodTolerance;
        float periodicityTolerance;
        int range;
        bool hasCandidate = false;
        Candidate best;
        int harmonicNumber = 1;
        float firstPeriod = 0.0f;
    };

    // Throws std::invalid_argument when highestHz is not above lowestHz.
    PeriodDetector(float lowestHz, float highestHz, float sampleRate, float hysteresisDb);

    // One sample; true when a new fundamental was computed for a completed window.
    bool operator()(float s);

    const Fundamental& fundamental() const { return result; }

    // The period between the newest strong edge and an older one of similar shape, or -1;
    // recomputed only after a pulse has ended since the last prediction.
    float predictPeriod();

    int minimumPeriod() const { return minPeriod; }
    int harmonicRange() const { return range; }
    const ZeroCrossingCollector& edges() const { return collector; }
    const BitstreamAcf& bitstream() const { return bits; }
    // The share of the strong pulses in view that repeat after this many samples (at most
    // half the window).
    float regularityAt(int period) const;

private:
    void drawBitstream();
    void autocorrelate();
    int countMismatches(int& period, bool refine) const;
    int searchNeighbourhood(int& period, int count) const;

    ZeroCrossingCollector collector;
    BitstreamAcf bits;
    int minPeriod;
    int range;
    float weight;
    int midPoint;
    float periodTolerance;
    Fundamental result;
    float predictedPeriod = -1.0f;
    std::uint32_t edgeMark = 0;
    std::uint32_t predictedAtMark = 0;
};
} // namespace tova
