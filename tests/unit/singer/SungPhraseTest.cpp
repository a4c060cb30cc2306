#include "DemoPhrase.h"
#include "Singer.h"
#include "support/AudioAnalysis.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The pitch and voice tests hold the detector against what the singer says it sang, so that
// account must be right: silence wherever it names no sound, sound wherever it does, and in
// every note the pitch it reports, measured by another algorithm.
namespace
{
using trillix::singer::SungPhrase;

constexpr double sampleRate = 48000.0;

// Whether a sample lies inside any span the phrase reports.
bool named(const SungPhrase& phrase, int sample)
{
    const auto inside = [sample](const auto& spans)
    {
        for (const auto& span : spans)
            if (sample >= span.start && sample < span.end)
                return true;
        return false;
    };
    return inside(phrase.notes) || inside(phrase.consonants) || inside(phrase.breaths);
}

double meanPitch(const SungPhrase& phrase, int start, int n)
{
    double sum = 0.0;
    for (int i = start; i < start + n; ++i)
        sum += phrase.pitchAt(i);
    return sum / n;
}

TEST(SungPhrase, IsSilentOutsideItsSoundsAndSingsThePitchItReports)
{
    struct Case
    {
        const char* what;
        SungPhrase phrase;
        std::size_t consonants, breaths;
    };
    const Case cases[] = {
        {"demo phrase", trillix::singer::sing(trillix::singer::DemoPhrase::tune(), sampleRate), 11, 0},
        {"test melody", trillix::singer::sing(trillix::test::testMelody(), sampleRate), 3, 1}};

    for (const auto& [what, phrase, consonants, breaths] : cases)
    {
        ASSERT_EQ(phrase.consonants.size(), consonants) << what;
        ASSERT_EQ(phrase.breaths.size(), breaths) << what;
        const auto length = static_cast<int>(phrase.samples.size());
        for (int i = 0; i < length; ++i)
            if (!named(phrase, i))
            {
                ASSERT_EQ(phrase.samples[static_cast<std::size_t>(i)], 0.0f) << what << " at " << i;
            }

        const auto audible = [&phrase = phrase, what = what](const auto& spans)
        {
            for (const auto& span : spans)
                EXPECT_GT(trillix::test::rms(phrase.samples.data() + span.start, span.end - span.start),
                          0.005)
                    << what << " at " << span.start;
        };
        audible(phrase.consonants);
        audible(phrase.breaths);

        // 20 ms windows, clear of the scoop and the fades.
        constexpr int window = 960;
        for (const auto& note : phrase.notes)
            for (int start = note.start + 4800; start + window <= note.end - 4800; start += window / 2)
            {
                const auto measured = trillix::test::fundamentalOf(phrase.samples.data() + start, window,
                                                                   sampleRate, note.hz / 1.5, note.hz * 1.5);
                EXPECT_NEAR(measured / meanPitch(phrase, start, window), 1.0, 0.005)
                    << what << ", " << note.hz << " Hz note at " << start;
            }
    }
}
} // namespace
