/*
 * Finds one window's fundamental period from its zero-crossing pulses. Each sample goes into the
 * ZeroCrossingCollector. Once a window is ready, drawBitstream marks the strong pulses as runs of
 * one bits. autocorrelate then measures mismatches only at shifts equal to the distances between
 * strong leading edges, newest edges first. CandidateCollector keeps the best pair and folds whole
 * multiples of it into a harmonic count, and result takes its fractional period, periodicity and
 * regularity. predictPeriod is separate: it pairs edges of similar shape and caches its answer
 * until another pulse ends.
 */
#include "engine/pitch/PeriodDetector.h"

#include "engine/dsp/Decibels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace tova
{
namespace
{
// Applied to the collector's peak pulse in drawBitstream, autocorrelate and predictPeriod, so all
// three see the same set of strong pulses.
constexpr float strongPulseShare = 0.6f; // of the peak pulse: weaker pulses are ignored
// How much more periodic a whole multiple of the held period has to be to replace it. Mains
// hum under a voice makes every few periods a little more alike than neighbouring ones; a
// small edge like that must not turn the pitch into a sub-harmonic.
constexpr float subHarmonicMargin = 0.05f;

// Called inside the member initialisers, so it throws before the collector is built; the negated
// test also rejects NaN bounds.
float checkedLowest(float lowestHz, float highestHz)
{
    if (!(lowestHz < highestHz))
        throw std::invalid_argument("Error: the highest frequency must lie above the lowest.");
    return lowestHz;
}

// Two pulses match when both their peaks and their widths differ by less than a fixed share of the
// larger magnitude, peaks allowing a wider share than widths.
bool similar(const ZeroCrossingCollector::Info& a, const ZeroCrossingCollector::Info& b)
{
    const auto peakLimit = 0.19999999f * std::max(std::abs(a.peak), std::abs(b.peak));
    const auto widthLimit = 0.14999998f * std::max(std::abs(a.width), std::abs(b.width));
    return std::abs(a.peak - b.peak) <= peakLimit && std::abs(a.width - b.width) <= widthLimit;
}
} // namespace

PeriodDetector::CandidateCollector::CandidateCollector(float periodToleranceToUse,
                                                       float periodicityToleranceToUse, int rangeToUse)
    : periodTolerance(periodToleranceToUse)
    , periodicityTolerance(periodicityToleranceToUse)
    , range(rangeToUse)
{
}

// A candidate at least as long as the first taken period is checked as a multiple of it, the
// multiple capped at range. Example: firstPeriod 100.3 and a fractional period of 200.9 give
// multiple 2. Anything else replaces the held candidate only with strictly higher periodicity.
void PeriodDetector::CandidateCollector::add(const Candidate& candidate)
{
    if (hasCandidate && static_cast<float>(candidate.period) >= firstPeriod)
    {
        const auto multiple =
            std::max(1, static_cast<int>(std::round(candidate.fractionalPeriod() / firstPeriod)));
        if (trySubHarmonic(std::min(range, multiple), candidate))
            return;
    }
    if (hasCandidate && !(candidate.periodicity > best.periodicity))
        return;
    take(candidate);
}

bool PeriodDetector::CandidateCollector::trySubHarmonic(int n, const Candidate& candidate)
{
    // Integer division against the held integer period: best.period 100 and candidate 201 with n 2
    // give 100, which is within tolerance. A true return means the candidate is used up, even when
    // nothing changes.
    if (!(static_cast<float>(std::abs(candidate.period / n - best.period)) < periodTolerance))
        return false;

    if (candidate.periodicity > best.periodicity && n != harmonicNumber)
    {
        // Close in periodicity, the held period is kept, but its edges now span n cycles, so
        // fundamentalPeriod divides a longer and finer measurement. A clearly better multiple
        // becomes the new fundamental instead.
        if (std::abs(candidate.periodicity - best.periodicity) <= periodicityTolerance)
        {
            // As good as the held one: it is the same period, measured over n cycles.
            best.a = candidate.a;
            best.b = candidate.b;
            best.periodicity = candidate.periodicity;
            harmonicNumber = n;
        }
        else
        {
            take(candidate);
        }
    }
    return true;
}

// Resets the harmonic count and firstPeriod, so later multiples are measured from this candidate.
void PeriodDetector::CandidateCollector::take(const Candidate& candidate)
{
    best = candidate;
    harmonicNumber = 1;
    firstPeriod = candidate.fractionalPeriod();
    hasCandidate = true;
}

// Example: a pair spanning 301.2 samples held as harmonic 3 gives 100.4.
float PeriodDetector::CandidateCollector::fundamentalPeriod() const
{
    return best.fractionalPeriod() / static_cast<float>(harmonicNumber);
}

// collector is declared first, so it exists before bits and the others read its window size.
// Example: a window of 1764 gives midPoint 882 and periodTolerance of about 7.06 samples.
PeriodDetector::PeriodDetector(float lowestHz, float highestHz, float sampleRate, float hysteresisDb)
    : collector(-dbToGain(hysteresisDb), checkedLowest(lowestHz, highestHz), sampleRate)
    , bits(collector.windowSize())
    , minPeriod(static_cast<int>(sampleRate / highestHz))
    , range(static_cast<int>(highestHz / lowestHz))
    , weight(2.0f / static_cast<float>(collector.windowSize()))
    , midPoint(static_cast<int>(collector.windowSize() / 2))
    , periodTolerance(0.008f * static_cast<float>(midPoint))
{
}

bool PeriodDetector::operator()(float s)
{
    const auto x = s + collector.hysteresis() / 2.0f; // centres the hysteresis on zero
    const bool wasInside = collector.insidePulse();

    // The collector starts over when its edge store is full, or when no edge has appeared by half
    // a window.
    if (collector.numEdges() == collector.capacity())
        collector.reset();
    else if (collector.numEdges() == 0 && collector.frame() == collector.windowSize() / 2)
        collector.reset();

    collector.update(x);
    collector.advanceFrame();

    // The end of a pulse invalidates the cached prediction.
    if (wasInside && !collector.insidePulse())
    {
        ++edgeMark;
        predictedPeriod = -1.0f;
    }
    // At frame 0 the previous fundamental is dropped, so an unready window reports none.
    if (collector.frame() == 0)
        result = {};

    if (!collector.isReady())
        return false;
    drawBitstream();
    autocorrelate();
    return true;
}

void PeriodDetector::drawBitstream()
{
    bits.clear();
    const auto threshold = strongPulseShare * collector.peakPulse();
    const auto n = static_cast<int>(collector.windowSize());
    // Leading edges before the window are clamped to 0. A run that is still open, or that ends
    // past the window, is drawn to the window's end.
    for (auto age = collector.numEdges(); age-- > 0;)
    {
        const auto& e = collector[age];
        if (e.peak < threshold)
            continue;
        const auto from = std::max(e.leadingEdge, 0);
        if (from > n)
            continue;
        const auto to =
            e.trailingEdge == ZeroCrossingCollector::openEdge || e.trailingEdge > n ? n : e.trailingEdge;
        bits.setRun(static_cast<std::size_t>(from), static_cast<std::size_t>(std::max(to, from)));
    }
}

void PeriodDetector::autocorrelate()
{
    const auto threshold = strongPulseShare * collector.peakPulse();
    CandidateCollector candidates(periodTolerance, subHarmonicMargin, range);

    // Pairs of strong edges; returns false to stop the whole search.
    const auto tryPair =
        [&](const ZeroCrossingCollector::Info& a, const ZeroCrossingCollector::Info& b, int period)
    {
        // Only the first pair gets the half-period check. countMismatches may move period, and the
        // candidate uses the moved value.
        const auto count = countMismatches(period, candidates.empty());
        if (count < 0)
            return false; // matches itself at half the period too: no trustworthy period
        // Example: a window of 1764 gives a weight of about 0.00113, so 44 mismatches give a
        // periodicity of about 0.95.
        candidates.add({a, b, period, 1.0f - static_cast<float>(count) * weight});
        // A perfect match ends the search, since no later pair can beat it.
        return count != 0;
    };

    // The newest edges first: the bits are compared at the newest end of the window, and the
    // period's fraction of a sample is then measured on the same, latest pulses.
    const auto numEdges = collector.numEdges();
    bool searching = true;
    for (std::size_t newer = 0; searching && newer + 1 < numEdges; ++newer)
    {
        const auto& b = collector[newer];
        if (b.peak < threshold)
            continue;
        for (auto older = newer + 1; searching && older < numEdges; ++older)
        {
            const auto& a = collector[older];
            if (a.peak < threshold)
                continue;
            const auto period = b.leadingEdge - a.leadingEdge;
            // Older edges lie only further back, so every later pair is longer still.
            if (period > midPoint)
                break;
            if (period >= minPeriod)
                searching = tryPair(a, b, period);
        }
    }

    if (candidates.empty())
        result = {};
    else
        result = {candidates.fundamentalPeriod(), candidates.held().periodicity,
                  regularityAt(candidates.held().period)};
}

float PeriodDetector::regularityAt(int period) const
{
    const auto shift = static_cast<std::size_t>(period);
    const auto ones = bits.onesAt(0) + bits.onesAt(shift);
    if (ones == 0)
        return 0.0f; // nothing in view repeats
    // Example: 40 plus 40 one bits with 8 mismatches give 0.9.
    return 1.0f - static_cast<float>(bits.mismatches(shift)) / static_cast<float>(ones);
}

// Mismatches at the period; -1 when a first candidate also matches perfectly at half its
// period. Short periods are refined to the best shift nearby.
int PeriodDetector::countMismatches(int& period, bool refine) const
{
    const auto count = static_cast<int>(bits.mismatches(static_cast<std::size_t>(period)));
    // If the first candidate also matches perfectly at half its period, -1 makes autocorrelate
    // stop, and the window reports no period.
    if (refine && count == 0)
        return bits.mismatches(static_cast<std::size_t>(period / 2)) != 0 ? 0 : -1;
    if (period > 31)
        return count;
    return searchNeighbourhood(period, count);
}

// Walks outward while the mismatch count does not rise; ties move the best shift too. Example:
// from period 20 with count 5, shift 21 gives 3 and 22 gives 4, which stops the upward walk; shift
// 19 gives 6, so the result is 21 with count 3.
int PeriodDetector::searchNeighbourhood(int& period, int count) const
{
    auto best = count;
    auto bestShift = period;
    const auto limit = static_cast<int>(bits.comparedBits());
    const auto probe = [&](int shift)
    {
        const auto c = static_cast<int>(bits.mismatches(static_cast<std::size_t>(shift)));
        if (c > best)
            return false;
        best = c;
        bestShift = shift;
        return true;
    };
    for (auto shift = period + 1; shift < limit; ++shift)
        if (!probe(shift))
            break;
    for (auto shift = period - 1; shift > minPeriod; --shift)
        if (!probe(shift))
            break;
    period = bestShift;
    return best;
}

float PeriodDetector::predictPeriod()
{
    // A failed prediction stays -1 until another pulse ends.
    if (predictedPeriod != -1.0f || edgeMark == predictedAtMark)
        return predictedPeriod;
    predictedAtMark = edgeMark;

    const auto numEdges = collector.numEdges();
    if (numEdges < 2)
        return predictedPeriod;
    const auto threshold = strongPulseShare * collector.peakPulse();
    // Takes the newest strong edge that has an older edge of similar shape. The older edge need
    // not be strong.
    for (std::size_t newer = 0; newer < numEdges; ++newer)
    {
        const auto& b = collector[newer];
        if (b.peak < threshold)
            continue;
        for (auto older = newer + 1; older < numEdges; ++older)
        {
            const auto& a = collector[older];
            if (similar(a, b))
            {
                predictedPeriod = a.periodTo(b);
                return predictedPeriod;
            }
        }
    }
    return predictedPeriod;
}
} // namespace tova
