#include "RealtimeGuard.h"
#include "Singer.h"
#include "engine/voice/ChipVoice.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using trillix::test::RealtimeGuard;

// The chip voice alone over a sung melody, so the tracker locks, the loudness meters take
// frames and their windowed loudness is queried: all of it inside the guard.
TEST(AudioThread, ChipVoiceNeverAllocatesLocksOrCallsTheKernel)
{
    constexpr int block = 64;
    const auto melody = trillix::singer::sing(trillix::test::testMelody(), 48000.0);
    const auto& input = melody.samples;

    tova::ChipVoice voice;
    voice.prepare(48000.0, block);
    std::vector<float> out(block);

    bool matched = false;
    for (std::size_t start = 0; start + block <= input.size(); start += block)
    {
        trillix::test::RealtimeViolations seen;
        {
            RealtimeGuard guard;
            voice.process(input.data() + start, out.data(), block, 1, input.data() + start,
                          input.data() + start);
            seen = guard.violations();
        }
        ASSERT_FALSE(seen.any()) << "at sample " << start << ": " << seen.allocations << " allocations, "
                                 << seen.deallocations << " releases, " << seen.locks << " locks, "
                                 << seen.systemCalls << " system calls (first: " << seen.firstSystemCall
                                 << ")";
        matched = matched || voice.getLoudnessMatch() != 1.0f;
    }
    EXPECT_TRUE(matched) << "the loudness meters were never queried";
}
} // namespace
