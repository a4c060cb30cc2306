#pragma once

#include "engine/SubBlockGrid.h"

#include <array>

namespace tova
{
// The engine's working signals for one sub-block: sized once, reused by every sub-block, so the
// audio path never allocates.
struct ScratchBuffers
{
    using Buffer = std::array<float, SubBlockGrid::cellSize>;

    // The input aligned by the latency (bypass takes these), and with the input gain applied.
    Buffer dryLeft{}, dryRight{}, gainedDryLeft{}, gainedDryRight{};
    // The mid signal now and a little ahead, for the pitch tracker; what the level follower hears.
    Buffer mid{}, leadMid{}, followerInput{};
    // The effect chain's signal, and the follow gain it was normalised with, sample by sample.
    Buffer wetLeft{}, wetRight{}, followGainPerSample{};
    // The chip voice's input and output.
    Buffer voiceSource{}, voiceOutput{};
    // The echo's return, the noise floor's noise, and two spare channels for a unit's stereo pass.
    Buffer echoRead{}, noiseLeft{}, noiseRight{}, tempA{}, tempB{};
    // The values of up to three control ramps, sample by sample, for the stage that uses them.
    Buffer controlA{}, controlB{}, controlC{};
};
} // namespace tova
