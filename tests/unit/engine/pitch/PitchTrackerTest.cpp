#include "engine/pitch/PitchTracker.h"
#include "NoiseSource.h"
#include "Singer.h"
#include "UnvoicedSounds.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using tova::PitchTracker;
using trillix::singer::sing;
using trillix::singer::Vowel;
using trillix::test::glide;
using trillix::test::plainTune;

constexpr double sampleRate = 48000.0;
constexpr int block = 64;
// The single notes are sung on "u", whose fundamental and second harmonic carry most of its
// power at 200 Hz.

// What the tracker reported after each block.
struct Report
{
    int end; // one past the block's last sample
    float hz, detectorHz, clarity;
    bool gateOpen;
};

std::vector<Report> track(const std::vector<float>& signal)
{
    PitchTracker tracker;
    tracker.prepare(sampleRate);
    tracker.reset();
    std::vector<Report> reports;
    for (std::size_t start = 0; start + block <= signal.size(); start += block)
    {
        tracker.push(signal.data() + start, block);
        reports.push_back({static_cast<int>(start) + block, tracker.getHz(), tracker.getDetectorHz(),
                           tracker.getClarity(), tracker.isGateOpen()});
    }
    return reports;
}

const Report* firstReport(const std::vector<Report>& reports, int from, bool (*matches)(const Report&))
{
    for (const auto& r : reports)
        if (r.end > from && matches(r))
            return &r;
    return nullptr;
}

TEST(PitchTracker, ReportsNothingBeforePrepare)
{
    PitchTracker tracker;
    const auto note = sing(plainTune({{200.0, 0.3, 0.01, 0.11, Vowel::u}}), sampleRate);
    tracker.push(note.samples.data(), static_cast<int>(note.samples.size()));
    EXPECT_EQ(tracker.getHz(), 0.0f);
    EXPECT_EQ(tracker.getClarity(), 0.0f);
}

// The frame restarts every half window in silence, so the first full window after an onset
// ends 800 to 1600 samples later. A clean tone is reported from that window; a sung note,
// whose first window still holds the conditioner settling on the attack, from the next one.
TEST(PitchTracker, NotesLockWithinTheirFirstWindowsAndAreForgottenWhenTheyEnd)
{
    struct Case
    {
        const char* what;
        std::vector<float> signal;
        int start, end;
        int latestLock;
    };
    const auto sung = sing(plainTune({{200.0, 0.5, 0.2, 0.18, Vowel::u}}), sampleRate);
    const auto tone = trillix::test::toneBurst(200.0, sampleRate, 9600, 24000, 9600, 0.3f);

    const std::vector<Case> cases{
        {"sung note", sung.samples, sung.notes.front().start, sung.notes.front().end, 2400 + 240 + block},
        {"sine", tone, 9600, 9600 + 24000, 1600 + block}};

    for (const auto& c : cases)
    {
        const auto reports = track(c.signal);
        const auto* lock = firstReport(reports, 0, [](const Report& r) { return r.hz > 0.0f; });
        ASSERT_NE(lock, nullptr) << c.what;
        EXPECT_GE(lock->end - c.start, 800) << c.what;
        EXPECT_LE(lock->end - c.start, c.latestLock) << c.what;
        EXPECT_GE(lock->clarity, 0.9f) << c.what;

        for (const auto& r : reports)
            if (r.end > lock->end + 1600 && r.end < c.end - 2400)
            {
                EXPECT_NEAR(r.hz, 200.0f, 2.0f) << c.what << " at " << r.end;
            }

        const auto* closed = firstReport(reports, c.end, [](const Report& r) { return !r.gateOpen; });
        ASSERT_NE(closed, nullptr) << c.what;
        EXPECT_EQ(closed->hz, 0.0f) << c.what;
        EXPECT_EQ(closed->detectorHz, 0.0f) << c.what << ": the next note is found afresh";
        const auto& before = *(closed - 1);
        EXPECT_TRUE(before.gateOpen) << c.what;
        EXPECT_GT(before.detectorHz, 0.0f) << c.what;
    }
}

TEST(PitchTracker, UnpitchedSoundsReportNoPitch)
{
    // Single windows of noise often look periodic (periodicity 0.9 and more): the tracker must
    // still not report them.
    for (const auto& c : trillix::test::unpitchedSounds(96000, sampleRate, 1))
        for (const auto& r : track(c.samples))
            ASSERT_EQ(r.hz, 0.0f) << c.name << " at " << r.end;
}

// Loud noise in the middle of a note blurs it, but the note goes on underneath: the tracker
// may hold the established pitch through it or fall silent, but never reports another pitch.
// It follows its newest windows without a median, so the noise may pull what it reports by up
// to 3 % (what still counts as in tune) and the detector's own pitch by up to 6 %, unless the
// detector has forgotten it (no window confirmed it for a whole window). The pitch is back
// within two windows once the note is clear.
TEST(PitchTracker, PitchReturnsAfterANoisyStretchWithinTheNote)
{
    const auto melody = sing(plainTune({{200.0, 0.9, 0.2, 0.18, Vowel::u}}), sampleRate);
    auto signal = melody.samples;
    const auto& note = melody.notes.front();
    const int noiseStart = note.start + 19200;
    const int noiseEnd = noiseStart + 9600;
    trillix::singer::NoiseSource noise(7);
    for (int i = noiseStart; i < noiseEnd; ++i)
        signal[static_cast<std::size_t>(i)] += 0.6f * static_cast<float>(noise.next());

    const auto reports = track(signal);
    for (const auto& r : reports)
    {
        if (r.end <= noiseStart || r.end > noiseEnd + 1600)
            continue;
        EXPECT_TRUE(r.gateOpen);
        if (r.detectorHz != 0.0f)
        {
            EXPECT_NEAR(r.detectorHz, 200.0f, 12.0f) << "the detector keeps the pitch at " << r.end;
        }
        if (r.end > noiseStart + 1600 && r.end <= noiseEnd && r.hz > 0.0f)
        {
            EXPECT_NEAR(r.hz, 200.0f, 6.0f) << "in the noise at " << r.end;
        }
    }

    const int clearAgain = noiseEnd + 2400 + 240 + block;
    const auto* back = firstReport(reports, noiseEnd, [](const Report& r) { return r.hz > 0.0f; });
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->hz, 200.0f, 4.0f);
    EXPECT_LE(back->end, clearAgain);
    for (const auto& r : reports)
        if (r.end > clearAgain && r.end < note.end - 4800)
        {
            EXPECT_NEAR(r.hz, 200.0f, 4.0f) << "at " << r.end;
        }
}
} // namespace

namespace
{
// One sung note on "a" with the given attack and vibrato (semitones either way), no scoop.
trillix::singer::SungPhrase singNote(double hz, double attack, double vibratoSemitones, double vibratoHz)
{
    trillix::singer::Tune tune;
    trillix::singer::Note note;
    note.hz = hz;
    note.seconds = 1.2;
    note.gapBefore = 0.2;
    note.attack = attack;
    tune.notes = {note};
    tune.bend.scoopSemitones = 0.0;
    tune.bend.vibratoSemitones = vibratoSemitones;
    tune.bend.vibratoHz = vibratoHz;
    tune.bend.vibratoGrowSeconds = 0.0;
    tune.tailSeconds = 0.2;
    return sing(tune, sampleRate);
}

// The share of blocks from..to whose reported pitch lies within `tolerance` (relative) of the
// sung pitch somewhere in the 60 ms the tracker looks back over (its window and its median).
double shareFollowed(const trillix::singer::SungPhrase& melody, const std::vector<Report>& reports, int from,
                     int to, double tolerance)
{
    int inRange = 0, blocks = 0;
    for (const auto& r : reports)
    {
        if (r.end <= from || r.end > to)
            continue;
        ++blocks;
        for (int back = 0; back <= 2880; back += 240)
            if (std::abs(static_cast<double>(r.hz) / melody.pitchAt(r.end - back) - 1.0) < tolerance)
            {
                ++inRange;
                break;
            }
    }
    return blocks > 0 ? static_cast<double>(inRange) / blocks : 0.0;
}
} // namespace

// Singers swell into notes: however slowly the note rises, it is tracked from the time it is
// plainly louder than the silence before it.
TEST(PitchTracker, NotesThatSwellInAreTracked)
{
    for (const auto attack : {0.05, 0.2, 0.5})
    {
        const auto melody = singNote(200.0, attack, 0.0, 5.0);
        const auto& note = melody.notes.front();
        const auto reports = track(melody.samples);
        const auto attackEnd = note.start + static_cast<int>(attack * sampleRate);
        const auto* lock = firstReport(reports, note.start, [](const Report& r) { return r.hz > 0.0f; });
        ASSERT_NE(lock, nullptr) << attack;
        EXPECT_LT(lock->end, attackEnd + 2400) << attack << " s attack: tracked by the time it is loud";
        EXPECT_GE(shareFollowed(melody, reports, attackEnd, note.end - 4800, 0.02), 0.95) << attack;
    }
}

// A sung vibrato moves the pitch by up to 9 % at 5 to 7 Hz: the tracker follows it without
// dropping out.
TEST(PitchTracker, VibratoIsFollowedWithoutDropouts)
{
    for (const auto semitones : {0.5, 1.0, 1.5})
        for (const auto rate : {5.0, 7.0})
        {
            const auto melody = singNote(220.0, 0.05, semitones, rate);
            const auto& note = melody.notes.front();
            const auto reports = track(melody.samples);
            const auto from = note.start + 4800, to = note.end - 4800;
            int silent = 0, blocks = 0;
            for (const auto& r : reports)
                if (r.end > from && r.end <= to)
                {
                    ++blocks;
                    silent += r.hz > 0.0f ? 0 : 1;
                }
            EXPECT_LE(silent, blocks / 50) << semitones << " semitones at " << rate << " Hz";
            EXPECT_GE(shareFollowed(melody, reports, from, to, 0.03), 0.95)
                << semitones << " semitones at " << rate << " Hz";
        }
}

// A vowel that runs straight into a consonant (an S or a breathy T: noise as loud as the
// vowel, at the same moment the vowel stops) ends the pitch: the window that still holds the
// vowel (1600 samples), two failed hops a held pitch may ride over (800 each) and the block
// that reports it leave no pitch from 4064 samples into the consonant on.
TEST(PitchTracker, AVowelsPitchEndsInTheConsonantAfterIt)
{
    constexpr int consonantLength = 14400;
    constexpr int latestEnd = 1600 + 2 * 800 + block;
    const auto melody = sing(plainTune({{200.0, 0.6, 0.2, 0.18, Vowel::a}}), sampleRate);
    const auto& note = melody.notes.front();

    for (const bool hissing : {false, true})
    {
        std::vector<float> signal(melody.samples.begin(), melody.samples.begin() + note.end);
        trillix::singer::NoiseSource noise(11);
        auto previous = 0.0;
        for (int i = 0; i < consonantLength; ++i)
        {
            // The hiss is the noise's first difference: most of its power lies high, as an S's does.
            const auto white = noise.next();
            signal.push_back(0.3f * static_cast<float>(hissing ? (white - previous) / 2.0 : white));
            previous = white;
        }
        signal.resize(signal.size() + 4800, 0.0f);

        const auto reports = track(signal);
        const auto* held = firstReport(reports, note.end - 4800, [](const Report& r) { return r.hz > 0.0f; });
        ASSERT_NE(held, nullptr) << "the vowel is tracked";
        for (const auto& r : reports)
            if (r.end > note.end + latestEnd && r.end <= note.end + consonantLength)
            {
                ASSERT_EQ(r.hz, 0.0f) << (hissing ? "hiss" : "noise") << " at " << r.end - note.end
                                      << " samples into the consonant";
            }
    }
}

// Through a consonant the gate stays open, but once no window has confirmed the last vowel's
// pitch for a whole window, the detector forgets it: the next vowel is found afresh, as fast
// as a note's first, instead of being held back as a jump from the last one.
TEST(PitchTracker, TheVowelAfterAConsonantIsFoundAfresh)
{
    // A spoken vowel glides; the one after the consonant falls from 300 to 200 Hz.
    const auto first = glide(200.0, 200.0, sampleRate, 0, 24000);
    const auto second = glide(300.0, 200.0, sampleRate, 0, 9600);
    trillix::singer::NoiseSource noise(11);
    std::vector<float> afterConsonant(first.signal.begin(), first.signal.begin() + 24000);
    for (int i = 0; i < 4800; ++i)
        afterConsonant.push_back(0.3f * static_cast<float>(noise.next()));
    std::vector<float> afterSilence(4800, 0.0f);
    for (auto* signal : {&afterConsonant, &afterSilence})
        signal->insert(signal->end(), second.signal.begin(), second.signal.begin() + 9600);
    const auto vowelStart = static_cast<int>(afterConsonant.size()) - 9600;

    // Samples from the vowel's start until the tracker reports its pitch within 5 %.
    const auto followedAfter = [&second](const std::vector<Report>& reports, int start)
    {
        for (const auto& r : reports)
            if (r.end > start && r.end - start < 9600 &&
                std::abs(static_cast<double>(r.hz) /
                             second.pitch[static_cast<std::size_t>(r.end - 1 - start)] -
                         1.0) < 0.05)
                return r.end - start;
        return 9600;
    };
    const auto reports = track(afterConsonant);
    const auto* lastInConsonant =
        firstReport(reports, vowelStart - block - 1, [](const Report&) { return true; });
    ASSERT_NE(lastInConsonant, nullptr);
    EXPECT_TRUE(lastInConsonant->gateOpen);
    EXPECT_EQ(lastInConsonant->detectorHz, 0.0f) << "the last vowel's pitch is forgotten";
    EXPECT_LE(followedAfter(reports, vowelStart), followedAfter(track(afterSilence), 4800));
}

// A spoken word's pitch glides: it falls or rises by up to 4 % every 10 ms, so two windows of
// the detector (16.7 ms apart) differ by more than a note's start may. A voiced glide is
// followed from its first windows on.
TEST(PitchTracker, SpokenGlidesAreFollowed)
{
    struct Case
    {
        double fromHz, toHz, seconds;
    };
    for (const auto& c : {Case{260.0, 110.0, 0.2}, Case{110.0, 260.0, 0.2}, Case{260.0, 110.0, 0.35}})
    {
        const int onset = 4800;
        const auto length = static_cast<int>(c.seconds * sampleRate);
        const auto g = glide(c.fromHz, c.toHz, sampleRate, onset, length);

        // Each report after the first 60 ms matches the pitch somewhere in the 60 ms before it:
        // the tracker's window makes it that late at most.
        int blocks = 0, followed = 0;
        for (const auto& r : track(g.signal))
        {
            if (r.end <= onset + 2880 || r.end > onset + length)
                continue;
            ++blocks;
            for (int back = 0; back <= 2880; back += 48)
                if (std::abs(static_cast<double>(r.hz) / g.pitch[static_cast<std::size_t>(r.end - 1 - back)] -
                             1.0) < 0.03)
                {
                    ++followed;
                    break;
                }
        }
        EXPECT_GE(static_cast<double>(followed) / blocks, 0.9) << c.fromHz << " to " << c.toHz << " Hz";
    }
}

// A detection compares the newest 704 samples of its window with the pulses one period
// before them, so it measures a moment (704 + period) / 2 samples before the window ends:
// 10 ms for the 200-sample periods of a 240 Hz voice, 12 ms for the 430 samples of 110 Hz.
// Detections come every quarter window (400 samples, 4 ms late on average) and a block's
// report half a block (0.7 ms) after that; a glide is never held back by a median. A gliding
// pitch is therefore reported 12 to 17 ms late (a median over three windows half a window
// apart, each measured at its oldest half, made that 34 ms).
TEST(PitchTracker, AGlidingPitchIsReportedWithinTwentyMilliseconds)
{
    for (const auto toHz : {80.0, 320.0})
    {
        const int onset = 4800, length = 48000;
        const auto g = glide(160.0, toHz, sampleRate, onset, length);
        const auto reports = track(g.signal);

        // The lag (in whole milliseconds) that best explains the reports of the glide.
        int bestLagMs = -1;
        double bestError = 1e9;
        for (int lagMs = 0; lagMs <= 80; ++lagMs)
        {
            double error = 0.0;
            for (const auto& r : reports)
                if (r.end > onset + 9600 && r.end <= onset + length && r.hz > 0.0f)
                    error += std::abs(std::log(static_cast<double>(r.hz) /
                                               g.pitch[static_cast<std::size_t>(r.end - 1 - lagMs * 48)]));
            if (error < bestError)
            {
                bestError = error;
                bestLagMs = lagMs;
            }
        }
        EXPECT_LE(bestLagMs, 20) << "160 to " << toHz << " Hz";
        EXPECT_GE(bestLagMs, 5) << "160 to " << toHz << " Hz";
    }
}

// A sung or spoken step of a semitone from one vowel to the next is taken as soon as a window's
// compared pulses (704 samples and a period of 227 before them) all belong to the new note: at
// the next detection (a hop of 400 samples) and the block that reports it (64), 1395 samples
// after the step. The jump guard alone waited two more detections (1632 to 2016 samples).
TEST(PitchTracker, ASemitoneStepIsTakenAtTheFirstCleanWindow)
{
    const auto stepHz = 200.0 * std::pow(2.0, 1.0 / 12.0);
    for (const auto vowel : {Vowel::a, Vowel::e, Vowel::u})
    {
        const auto sung = sing(
            plainTune({{200.0, 0.4, 0.05, 0.15, Vowel::a}, {stepHz, 0.4, 0.0, 0.15, vowel}}), sampleRate);
        const auto step = sung.notes[1].start;
        const auto reports = track(sung.samples);
        const auto* taken = firstReport(
            reports, step,
            [](const Report& r) {
                return std::abs(static_cast<double>(r.hz) / (200.0 * std::pow(2.0, 1.0 / 12.0)) - 1.0) < 0.03;
            });
        ASSERT_NE(taken, nullptr) << static_cast<int>(vowel);
        EXPECT_LE(taken->end - step, 1395) << static_cast<int>(vowel);
    }
}

// Breath after a vowel: its pulses line up now and then (most often where the conditioner's
// compressor lifts it), but its waveform does not repeat. After the vowel's end the pitch may
// still be confirmed by the next detection (a hop of 400 samples, whose window still repeats
// the vowel's last periods) and then held over the failed windows of one window (1600) more,
// reported a block (64) later: 2064 samples. No detection in the breath may confirm it anew.
// Before breath had to repeat, one seed's breath held a pitch for 400 ms.
TEST(PitchTracker, BreathAfterAVowelGetsNoPitch)
{
    for (const auto level : {1.0, 0.3, 0.1, 0.03})
        for (const auto vowel : {Vowel::a, Vowel::e, Vowel::o, Vowel::u})
            for (const unsigned seed : {5u, 9u})
            {
                const auto sung = sing(plainTune({{200.0, 0.4, 0.05, 0.3, vowel}}), sampleRate);
                const auto end = sung.notes.front().end;
                std::vector<float> signal(sung.samples.begin(), sung.samples.begin() + end);
                trillix::singer::NoiseSource noise(seed);
                for (const auto x : trillix::singer::breath(24000, sampleRate, noise))
                    signal.push_back(static_cast<float>(level * x));

                int lastPitched = 0;
                for (const auto& r : track(signal))
                    if (r.end > end && r.hz > 0.0f)
                        lastPitched = r.end - end;
                EXPECT_LE(lastPitched, 2064) << "breath at " << level << " after vowel "
                                             << static_cast<int>(vowel) << ", seed " << seed;
            }
}

// A spoken vowel often glides into the next one as it ends (its formants move within 40 to
// 60 ms while it fades), so that no two windows half a window apart hold the same pulse
// pattern any more. Its waveform still repeats from one period to the next, and the pitch is
// followed to the vowel's end, without a dropout.
TEST(PitchTracker, AVowelGlidingIntoAnotherIsFollowedToItsEnd)
{
    // "a" (formants at 750 and 1200 Hz) held for 50 ms, then gliding to "i" (300 and 2300 Hz)
    // while it fades by `fadeDb`; harmonics fall at 6 dB per octave under two resonances.
    const auto vowel = [](double hz, int glideLength, double fadeDb)
    {
        const auto resonance = [](double f, double centre, double bandwidth)
        { return 1.0 / std::sqrt(1.0 + std::pow((f - centre) / bandwidth, 2.0)); };
        constexpr int held = 2400;
        std::vector<float> out(4800, 0.0f);
        for (int i = 0; i < held + glideLength; ++i)
        {
            const auto k = i < held ? 0.0 : static_cast<double>(i - held) / glideLength;
            const auto first = 750.0 + (300.0 - 750.0) * k;
            const auto second = 1200.0 + (2300.0 - 1200.0) * k;
            double x = 0.0;
            for (int h = 1; h * hz < 5000.0; ++h)
                x += (resonance(h * hz, first, 90.0) + 0.7 * resonance(h * hz, second, 120.0)) / h *
                     std::sin(2.0 * M_PI * h * hz * i / sampleRate);
            out.push_back(static_cast<float>(0.15 * x * std::pow(10.0, -fadeDb * k / 20.0)));
        }
        out.resize(out.size() + 4800, 0.0f);
        return out;
    };

    for (const auto hz : {120.0, 180.0, 250.0})
        for (const auto glideMs : {40, 60})
            for (const auto fadeDb : {0.0, 15.0})
            {
                const auto end = 4800 + 2400 + glideMs * 48;
                const auto reports = track(vowel(hz, glideMs * 48, fadeDb));
                const auto inTune = [hz](const Report& r)
                { return std::abs(static_cast<double>(r.hz) / hz - 1.0) < 0.03; };
                const auto* first = firstReport(reports, 4800, [](const Report& r) { return r.hz > 0.0f; });
                ASSERT_NE(first, nullptr) << hz;
                for (const auto& r : reports)
                    if (r.end >= first->end && r.end <= end)
                    {
                        ASSERT_TRUE(inTune(r))
                            << hz << " Hz, gliding " << glideMs << " ms, fading " << fadeDb << " dB: " << r.hz
                            << " Hz " << end - r.end << " samples before its end";
                    }
            }
}

// A held pitch goes on through a fading tail, but not into the next note: the next vowel
// (after a rest, or after a T) is reported at its own pitch from its first report on, and
// within the time a note's first window takes (1600 samples and a hop, 400) of its start.
// Sung vowels are smooth enough to correlate well a semitone or two off their period.
TEST(PitchTracker, TheNextNoteIsNotHeldBackByTheTailOfTheLast)
{
    using trillix::singer::Consonant;
    struct Case
    {
        const char* what;
        double firstHz, secondHz, rest, attack;
        Vowel firstVowel, secondVowel;
        Consonant consonant;
    };
    for (const auto& c : {Case{"e, a rest, then u swelling in", 523.25, 493.88, 0.3, 0.07, Vowel::e, Vowel::u,
                               Consonant::none},
                          Case{"e, then ti", 293.66, 329.63, 0.0, 0.03, Vowel::e, Vowel::i, Consonant::t}})
    {
        auto tune = plainTune({{c.firstHz, 0.7, 0.25, 0.3, c.firstVowel},
                               {c.secondHz, 0.35, c.rest, 0.3, c.secondVowel, c.consonant}});
        tune.notes[1].attack = c.attack;
        const auto sung = sing(tune, sampleRate);
        const auto& second = sung.notes[1];
        const auto reports = track(sung.samples);
        const auto* first =
            firstReport(reports, second.start - block, [](const Report& r) { return r.hz > 0.0f; });
        ASSERT_NE(first, nullptr) << c.what;
        EXPECT_LE(first->end - second.start, 2000) << c.what;
        for (const auto& r : reports)
            if (r.end >= first->end && r.end <= second.end)
            {
                ASSERT_LT(std::abs(static_cast<double>(r.hz) / c.secondHz - 1.0), 0.03)
                    << c.what << ": " << r.hz << " Hz " << r.end - second.start << " samples into the note";
            }
    }
}
