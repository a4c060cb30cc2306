/*
 * Gates a stereo signal sample by sample: the louder channel is tested against a squared
 * threshold. Above it, the treble cut-off rises, the bass cut-off falls and both filter sets
 * restart from the input. Below it, the two cut-offs close in on each other. filter() returns the
 * difference of two one-pole low-passes. Two filter sets take alternate samples, and the result is
 * blended with the dry input.
 */
#include "effects/SlopeGate.h"

#include "effects/Dither.h"
#include "effects/Hosted.h"
#include "effects/Registration.h"

#include <algorithm>
#include <cmath>

namespace fennick::units::fx_SlopeGate
{
// Runs one channel's two low-passes and returns the band between them.
double SlopeGate::filter(Band& band, double input) const
{
    // A treble cut-off at or above 1 passes the input straight through. Since run() lets it climb
    // to 2, the band stays fully open until decay brings it back under 1.
    band.treble = trebleCut >= 1.0 ? input : band.treble * (1.0 - trebleCut) + input * trebleCut;
    // With no bass cut-off, the bass state is held at 0, so the band is the whole treble path.
    band.bass = bassCut > 0.0 ? band.bass * (1.0 - bassCut) + input * bassCut : 0.0;
    // Once the treble cut-off no longer exceeds the bass one, the band is shut and outputs
    // silence.
    return trebleCut > bassCut ? band.treble - band.bass : 0.0;
}

template <typename Sample>
void SlopeGate::run(Sample** inputs, Sample** outputs, int frames)
{
    // At 88200 Hz this is 2, which halves the per-sample decay and attack steps, so times stay the
    // same in seconds.
    const auto overallScale = static_cast<double>(sampleRate) * (1.0 / 44100.0);
    // Squared: Thresh 0.5 compares the peak against 0.25.
    const auto threshold = static_cast<double>(parameter(thresh)) * static_cast<double>(parameter(thresh));
    const auto trebleHold = 1.0 - static_cast<double>(parameter(treble));
    const auto bassHold = 1.0 - static_cast<double>(parameter(bass));
    const auto attackTerm = static_cast<double>(parameter(attack));
    // The treble divisor is 4196, not 4096: the treble closes a touch faster than a power of two.
    const auto trebleDecay = trebleHold * trebleHold / 4196.0 / overallScale + 1.0;
    // Treble at 1 makes trebleHold 0 and trebleDecay exactly 1, so the cut-offs never close; at
    // Treble 0 and 44100 Hz the divisor is 1 + 1/4196.
    const auto bassDecay = bassHold * bassHold / 8192.0 / overallScale + 1.0;
    // Attack 0 at 44100 Hz still steps 0.003 per sample.
    const auto attackStep = (attackTerm * attackTerm * attackTerm * 3.0 + 0.003) / overallScale;
    const auto wet = static_cast<double>(parameter(dryWet));
    if (frames < 1)
        return;

    for (int i = 0; i < frames; ++i)
    {
        const auto dryL = detail::replaceNearZero(static_cast<double>(inputs[0][i]), ditherL);
        const auto dryR = detail::replaceNearZero(static_cast<double>(inputs[1][i]), ditherR);
        const auto highest = std::max(std::abs(dryL), std::abs(dryR));

        // A louder onset opens more gently.
        const auto attackNow = std::max(0.0, attackStep - attackStep * highest * 0.5);
        if (highest > threshold)
        {
            trebleCut = std::min(2.0, trebleCut + attackNow);
            bassCut = std::max(0.0, bassCut - 2.0 * attackNow);
            for (auto* set : {&set1, &set2})
            {
                set->left = {dryL, 0.0};
                set->right = {dryR, 0.0};
            }
        }
        else
        {
            // The two cut-offs close in on each other; the band shuts once they meet.
            trebleCut = (trebleCut - bassCut) / trebleDecay + bassCut;
            // This uses the treble cut-off just updated on the line above, so the two moves are
            // not symmetric.
            bassCut = (bassCut - trebleCut) / bassDecay + trebleCut;
        }
        bassCut = std::min(bassCut, 1.0);

        // The toggle makes each set filter every other sample.
        auto& active = alternate ? set1 : set2;
        const auto gatedL = filter(active.left, dryL);
        const auto gatedR = filter(active.right, dryR);
        alternate = !alternate;

        outputs[0][i] = detail::finishSample<Sample>(gatedL * wet + dryL * (1.0 - wet), ditherL);
        outputs[1][i] = detail::finishSample<Sample>(gatedR * wet + dryR * (1.0 - wet), ditherR);
    }
}
} // namespace fennick::units::fx_SlopeGate

namespace fennick::units::detail
{
void register_SlopeGate()
{
    registerEffect("SlopeGate", Hosted<fx_SlopeGate::SlopeGate>::make);
}
} // namespace fennick::units::detail
