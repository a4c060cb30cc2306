#include "engine/pitch/PitchDetector.h"
#include "engine/pitch/SignalConditioner.h"
#include "engine/voice/Oscillator.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace
{
using tova::BitstreamAcf;
using tova::PeriodDetector;
using tova::PitchDetector;

// The chip voice's own band-limited square: its smoothed edges carry the crossing times
// between samples.
std::vector<float> square(double hz, double sampleRate, int n, float amplitude = 0.5f)
{
    tova::Oscillator oscillator;
    oscillator.setSampleRate(sampleRate);
    oscillator.setFrequency(hz);
    std::vector<float> out(static_cast<std::size_t>(n));
    for (auto& sample : out)
        sample = amplitude * oscillator.next();
    return out;
}

PitchDetector makeDetector(double sampleRate)
{
    return PitchDetector(60.0f, 1400.0f, static_cast<float>(sampleRate), -45.0f);
}

// Feeds samples until the detector reports a new fundamental; returns how many were fed.
int untilDetection(PitchDetector& detector, const std::vector<float>& signal, std::size_t& position)
{
    const auto start = position;
    while (position < signal.size())
        if (detector(signal[position++]))
            return static_cast<int>(position - start);
    return -1;
}

TEST(PitchDetector, WindowFollowsTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        std::size_t window, capacity;
        int minimumPeriod;
    };
    for (const auto& c : {Case{48000.0, 1600, 1024, 34}, Case{44100.0, 1472, 1024, 31},
                          Case{96000.0, 3200, 2048, 68}, Case{22050.0, 768, 512, 15}})
    {
        const PeriodDetector detector(60.0f, 1400.0f, static_cast<float>(c.sampleRate), -45.0f);
        EXPECT_EQ(detector.edges().windowSize(), c.window) << c.sampleRate;
        EXPECT_EQ(detector.edges().capacity(), c.capacity) << c.sampleRate;
        EXPECT_EQ(detector.minimumPeriod(), c.minimumPeriod) << c.sampleRate;
        EXPECT_EQ(detector.harmonicRange(), 23);
        EXPECT_NEAR(detector.edges().hysteresis(), -0.0056234f, 1e-7f);
    }
}

TEST(PitchDetector, RefusesAnEmptyRange)
{
    try
    {
        PeriodDetector detector(1400.0f, 60.0f, 48000.0f, -45.0f);
        FAIL() << "constructed";
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_STREQ(error.what(), "Error: the highest frequency must lie above the lowest.");
    }
}

TEST(PitchDetector, Square220HzAt48kHz)
{
    auto detector = makeDetector(48000.0);
    const auto signal = square(220.0, 48000.0, 9600);
    std::size_t position = 0;
    const auto first = untilDetection(detector, signal, position);
    // The first full window ends with the first pulse that closes after 1600 samples.
    EXPECT_GE(first, 1600);
    EXPECT_LE(first, 1600 + 218);

    const auto& fundamental = detector.periodDetector().fundamental();
    EXPECT_NEAR(fundamental.period, 48000.0 / 220.0, 0.1);
    EXPECT_GT(fundamental.periodicity, 0.99f);
    EXPECT_NEAR(detector.frequency(), 220.0f, 0.1f);

    // After the first window, one detection per half window (800 samples) of the remaining
    // 9600 - 1818 samples or more: at least 9, and each on the pitch.
    int detections = 0;
    while (untilDetection(detector, signal, position) > 0)
    {
        ++detections;
        EXPECT_NEAR(detector.frequency(), 220.0f, 0.1f);
    }
    EXPECT_GE(detections, 9);
}

TEST(PitchDetector, FindsSquaresAndSinesAcrossRatesAndRange)
{
    struct Case
    {
        double sampleRate, hz;
        bool sine;
    };
    for (const auto& c :
         {Case{48000.0, 70.0, false}, Case{48000.0, 1300.0, false}, Case{44100.0, 440.0, false},
          Case{96000.0, 110.0, false}, Case{22050.0, 1000.0, false}, Case{48000.0, 330.0, true},
          Case{44100.0, 97.0, true}})
    {
        auto detector = makeDetector(c.sampleRate);
        const auto n = static_cast<int>(0.3 * c.sampleRate);
        std::vector<float> signal;
        if (c.sine)
            for (int i = 0; i < n; ++i)
                signal.push_back(0.5f *
                                 static_cast<float>(std::sin(6.283185307179586 * c.hz * i / c.sampleRate)));
        else
            signal = square(c.hz, c.sampleRate, n);
        for (const auto x : signal)
            detector(x);
        EXPECT_NEAR(static_cast<double>(detector.frequency()) / c.hz, 1.0, 0.002)
            << c.hz << " Hz at " << c.sampleRate;
        EXPECT_GT(detector.periodicity(), 0.9f) << c.hz << " Hz at " << c.sampleRate;
    }
}

TEST(PitchDetector, SilenceKeepsTheFrequencyButLosesTheFundamental)
{
    auto detector = makeDetector(48000.0);
    for (const auto x : square(220.0, 48000.0, 4800))
        detector(x);
    ASSERT_NEAR(detector.frequency(), 220.0f, 0.1f);

    const auto& edges = detector.periodDetector().edges();
    std::size_t largestFrame = 0;
    int restarts = 0;
    for (int i = 0; i < 9600; ++i)
    {
        const bool detected = detector(0.0f);
        if (i >= 4800)
        {
            EXPECT_FALSE(detected);
            // Long after the note: no edges, and the frame restarts every half window.
            EXPECT_EQ(edges.numEdges(), 0u);
            largestFrame = std::max(largestFrame, edges.frame());
            restarts += edges.frame() == 1 ? 1 : 0;
        }
    }
    EXPECT_EQ(largestFrame, 800u);
    EXPECT_EQ(restarts, 4800 / 800);
    EXPECT_EQ(detector.periodDetector().fundamental().period, -1.0f);
    EXPECT_EQ(detector.periodicity(), 0.0f);
    EXPECT_NEAR(detector.frequency(), 220.0f, 0.1f);
}

// Within a note a stable pitch is kept against octave jumps; right after a lock, a clear new
// pitch is still accepted once the detections after it agree.
TEST(PitchDetector, OctaveJumpsFoldBackOnceThePitchIsSettled)
{
    struct Case
    {
        int detectionsAfterLock;
        float jumpHz;
        float expected;
    };
    // Three detections of the jump follow (a jump passes on the third): the counter reaches six
    // (a window and a half of hops) by the third unless the lock was less than three before.
    for (const auto& c : {Case{0, 440.0f, 440.0f}, Case{2, 110.0f, 110.0f}, Case{3, 440.0f, 220.0f},
                          Case{5, 440.0f, 220.0f}, Case{5, 110.0f, 220.0f}, Case{5, 660.0f, 220.0f}})
    {
        auto detector = makeDetector(48000.0);
        const auto signal = square(220.0, 48000.0, 48000);
        std::size_t position = 0;
        while (detector.frequency() == 0.0f)
            ASSERT_GT(untilDetection(detector, signal, position), 0);
        for (int i = 0; i < c.detectionsAfterLock; ++i)
            untilDetection(detector, signal, position);

        for (int i = 0; i < 3; ++i)
            detector.bias(c.jumpHz);
        EXPECT_NEAR(detector.frequency(), c.expected, 0.2f)
            << c.jumpHz << " Hz after " << c.detectionsAfterLock << " detections";
    }
}

// A settled pitch that turns out to be the sub-octave (a weak tone at half the voice's pitch
// won the first detections) moves up once the pulses repeat at the shorter period as well: a
// train that repeats every period also repeats every two, so the longer one was never the voice.
TEST(PitchDetector, AnOctaveAboveIsTakenWhenThePulsesRepeatAtItsPeriod)
{
    auto detector = makeDetector(48000.0);
    const auto low = square(220.0, 48000.0, 24000);
    const auto high = square(440.0, 48000.0, 12000);
    for (const auto x : low)
        detector(x);
    ASSERT_NEAR(detector.frequency(), 220.0f, 2.0f);
    for (const auto x : high)
        detector(x);
    EXPECT_NEAR(detector.frequency(), 440.0f, 4.0f);
}

TEST(PitchDetector, PredictsThePeriodFromSimilarPulses)
{
    PeriodDetector detector(60.0f, 1400.0f, 48000.0f, -45.0f);
    EXPECT_EQ(detector.predictPeriod(), -1.0f);
    for (const auto x : square(300.0, 48000.0, 2000))
        detector(x);
    EXPECT_NEAR(detector.predictPeriod(), 160.0f, 0.2f);
}

// Wild values are held back; every step of a glide passes at once, a jump once confirmed.
TEST(PitchDetector, JumpGuardPassesGlidesAndConfirmedJumps)
{
    PitchDetector::JumpGuard guard;
    struct Step
    {
        float in, out;
    };
    // A jump passes on the third value that agrees with it: the one half a window (two hops)
    // after its first.
    for (const auto& step :
         {Step{200.0f, 200.0f}, Step{204.0f, 204.0f}, Step{400.0f, 204.0f}, Step{206.0f, 206.0f},
          Step{50.0f, 206.0f}, Step{300.0f, 206.0f}, Step{305.0f, 206.0f}, Step{310.0f, 310.0f},
          Step{320.0f, 320.0f}, Step{330.0f, 330.0f}, Step{352.0f, 330.0f}, Step{331.0f, 331.0f}})
        EXPECT_EQ(guard(step.in), step.out) << step.in;
}

// The mismatch count against a plain bit-by-bit comparison, across word boundaries.
TEST(BitstreamAcf, CountsMismatchesLikeABitByBitComparison)
{
    BitstreamAcf stream(1600);
    std::uint32_t random = 12345u;
    for (std::size_t from = 0; from < 1600;)
    {
        random = random * 1664525u + 1013904223u;
        const auto length = 1 + (random >> 24) % 90;
        stream.setRun(from, from + length);
        from += length + 1 + (random >> 8) % 70;
    }

    // The newest eleven whole words of the 25, against the bits `shift` before them.
    const auto compared = stream.comparedBits();
    const auto from = stream.comparedFrom();
    EXPECT_EQ(compared, 11u * 64u);
    EXPECT_EQ(from, 14u * 64u);
    for (const std::size_t shift : {0u, 1u, 34u, 63u, 64u, 65u, 127u, 128u, 218u, 500u, 799u, 800u})
    {
        std::size_t expected = 0, ones = 0;
        for (auto i = from; i < from + compared; ++i)
        {
            expected += stream.bit(i) != stream.bit(i - shift) ? 1u : 0u;
            ones += stream.bit(i - shift) ? 1u : 0u;
        }
        EXPECT_EQ(stream.mismatches(shift), expected) << "shift " << shift;
        EXPECT_EQ(stream.onesAt(shift), ones) << "shift " << shift;
    }
}

TEST(BitstreamAcf, RunsAreClippedToTheWindow)
{
    struct Case
    {
        std::size_t from, to, ones;
    };
    for (const auto& c : {Case{0, 64, 64}, Case{10, 20, 10}, Case{60, 70, 10}, Case{1590, 2000, 10},
                          Case{30, 30, 0}, Case{40, 20, 0}, Case{0, 1600, 1600}})
    {
        BitstreamAcf stream(1600);
        stream.setRun(c.from, c.to);
        std::size_t ones = 0;
        for (std::size_t i = 0; i < 1600; ++i)
            ones += stream.bit(i) ? 1u : 0u;
        EXPECT_EQ(ones, c.ones) << c.from << ".." << c.to;
        EXPECT_FALSE(stream.bit(1600)) << "nothing beyond the window";
    }
}

// The collector keeps the best candidate and recognises longer ones as whole multiples of it.
TEST(PitchDetector, CandidateCollectorPrefersTheFundamental)
{
    struct Offer
    {
        int period;
        float periodicity;
    };
    struct Case
    {
        const char* what;
        std::vector<Offer> offers;
        int heldPeriod, harmonic;
        float fundamental;
    };
    const std::vector<Case> cases{
        {"single", {{200, 0.95f}}, 200, 1, 200.0f},
        {"two periods, about as clear", {{200, 0.95f}, {400, 0.96f}}, 200, 2, 200.0f},
        {"two periods, much clearer", {{200, 0.95f}, {400, 0.99f}}, 400, 1, 400.0f},
        {"two periods, less clear", {{200, 0.95f}, {400, 0.90f}}, 200, 1, 200.0f},
        {"three periods, a little off", {{200, 0.95f}, {603, 0.955f}}, 200, 3, 201.0f},
        {"no multiple, clearer", {{200, 0.95f}, {300, 0.97f}}, 300, 1, 300.0f},
        {"no multiple, less clear", {{200, 0.95f}, {300, 0.90f}}, 200, 1, 200.0f},
        {"shorter, clearer", {{200, 0.95f}, {150, 0.97f}}, 150, 1, 150.0f},
    };

    for (const auto& c : cases)
    {
        PeriodDetector::CandidateCollector collector(6.4f, 0.02f, 23);
        EXPECT_TRUE(collector.empty());
        for (const auto& offer : c.offers)
        {
            PeriodDetector::Candidate candidate;
            candidate.a = {-0.5f, 0.5f, 1.0f, 100, 110, 5.0f};
            candidate.b = {-0.5f, 0.5f, 1.0f, 100 + offer.period, 110 + offer.period, 5.0f};
            candidate.period = offer.period;
            candidate.periodicity = offer.periodicity;
            collector.add(candidate);
        }
        EXPECT_EQ(collector.held().period, c.heldPeriod) << c.what;
        EXPECT_EQ(collector.harmonic(), c.harmonic) << c.what;
        EXPECT_FLOAT_EQ(collector.fundamentalPeriod(), c.fundamental) << c.what;
    }
}

// Sparse strong pulses make single noise windows look periodic; the regularity, which counts
// mismatches against the pulses actually present, tells them from a true pitch.
TEST(PitchDetector, RegularityTellsRepeatingPulsesFromSparseNoise)
{
    // Through the conditioner, as the tracker hears them.
    const auto windowsOf = [](const std::vector<float>& signal)
    {
        tova::SignalConditioner conditioner({}, 60.0f, 1400.0f, 48000.0f);
        PeriodDetector detector(60.0f, 1400.0f, 48000.0f, -45.0f);
        std::vector<PeriodDetector::Fundamental> found;
        for (const auto x : signal)
            if (detector(conditioner(x)) && detector.fundamental().period > 0.0f)
                found.push_back(detector.fundamental());
        return found;
    };

    for (const auto& f : windowsOf(square(220.0, 48000.0, 48000)))
        EXPECT_GT(f.regularity, 0.95f);

    int clearLooking = 0, regular = 0;
    const auto noise = windowsOf(trillix::test::whiteNoise(240000, 0.3f, 5));
    for (const auto& f : noise)
    {
        clearLooking += f.periodicity >= 0.9f ? 1 : 0;
        regular += f.regularity >= 0.8f ? 1 : 0;
    }
    EXPECT_GT(clearLooking * 10, static_cast<int>(noise.size()))
        << "over a tenth of noise windows look clear";
    EXPECT_LT(regular * 20, static_cast<int>(noise.size())) << "under a twentieth look regular";
}
} // namespace
