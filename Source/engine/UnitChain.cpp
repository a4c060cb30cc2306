/*
 * Sets up the engine's five effect units and measures the noise unit's raw level. prepare()
 * re-creates each slot's unit and then sends the fixed settings. Because a slot only forwards
 * changed values, a later prepare() delivers these settings through the slot's cache rather than
 * through these calls. setCrush() gives both crushers the same rate and depth, and
 * settleCrushers() lets them arrive there before any audio. unit() finds a slot by its role.
 */
#include "engine/UnitChain.h"

#include "effects/Cabinet.h"
#include "effects/Decimator.h"
#include "effects/DuskNoise.h"
#include "effects/SlopeGate.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace tova
{
namespace
{
using fennick::units::fx_Cabinet::Cabinet;
using fennick::units::fx_Decimator::Decimator;
using fennick::units::fx_DuskNoise::DuskNoise;
using fennick::units::fx_SlopeGate::SlopeGate;
} // namespace

void UnitChain::prepare(double sampleRate)
{
    // Each unit is created before its settings are sent; a set made earlier would only fill the
    // cache.
    for (auto* slot : {&gate, &crunch, &echoCrunch, &noiseFloor, &speaker})
        slot->prepare(sampleRate);

    gate.set(SlopeGate::thresh, 0.1f);
    gate.set(SlopeGate::treble, 0.3f);
    gate.set(SlopeGate::bass, 0.3f);
    gate.set(SlopeGate::attack, 0.0f);
    gate.set(SlopeGate::dryWet, 1.0f);
    crunch.set(Decimator::dryWet, 1.0f);
    echoCrunch.set(Decimator::dryWet, 1.0f);
    setNoise(noiseFloor);
    speaker.set(Cabinet::model, 0.75f);
    speaker.set(Cabinet::drive, 0.4f);
    speaker.set(Cabinet::room, 0.2f);
    speaker.set(Cabinet::body, 0.0f);
    speaker.set(Cabinet::angle, 0.0f);
    speaker.set(Cabinet::output, 0.5f);
}

void UnitChain::setNoise(UnitSlot& slot)
{
    slot.set(DuskNoise::freq, 0.2f);
    slot.set(DuskNoise::tone, 0.3f);
    slot.set(DuskNoise::output, 1.0f);
    slot.set(DuskNoise::dryWet, 1.0f);
}

bool UnitChain::setCrush(float rate, float depth)
{
    // Every set is made (no short cut): each holder keeps its own cache.
    const auto crunchRate = crunch.set(Decimator::rate, rate);
    const auto crunchDepth = crunch.set(Decimator::depth, depth);
    const auto echoRate = echoCrunch.set(Decimator::rate, rate);
    const auto echoDepth = echoCrunch.set(Decimator::depth, depth);
    return crunchRate || crunchDepth || echoRate || echoDepth;
}

void UnitChain::settleCrushers()
{
    crunch.settle();
    echoCrunch.settle();
}

// The noise unit's raw level depends on its settings and the sample rate; measuring it once
// lets the engine place the noise floor a fixed distance under the signal.
float UnitChain::noiseFloorGain(double sampleRate)
{
    // A separate slot with its own role, so measuring never disturbs the chain's own noise floor
    // unit.
    UnitSlot calibration{"DuskNoise", "noise.floor.calibration"};
    calibration.prepare(sampleRate);
    setNoise(calibration);

    constexpr int blockLength = 512;
    std::vector<float> left(blockLength), right(blockLength);
    // Two seconds of whole blocks: at 48000 Hz, 96000 / 512 = 187.5, so 187 blocks are run.
    const auto blocks = static_cast<int>(2.0 * sampleRate / blockLength);

    double sum = 0.0;
    double count = 0.0;
    for (int block = 0; block < blocks; ++block)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        calibration.process(left.data(), right.data(), blockLength);
        // The first quarter of the blocks, 46 of 187 at 48 kHz, is skipped so the unit's start-up
        // does not count; only the left channel is measured.
        if (block >= blocks / 4)
        {
            for (auto sample : left)
                sum += static_cast<double>(sample) * static_cast<double>(sample);
            count += blockLength;
        }
    }

    // With nothing measured the divisor becomes 1, the RMS is 0 and the gain returned is 0.
    const auto rms = std::sqrt(sum / (count < 2.0 ? 1.0 : count));
    return rms > 1e-6 ? static_cast<float>(1.0 / rms) : 0.0f;
}

int UnitChain::parametersSent() const
{
    return gate.parametersSent() + crunch.parametersSent() + echoCrunch.parametersSent() +
           noiseFloor.parametersSent() + speaker.parametersSent();
}

const UnitSlot& UnitChain::unit(const char* role) const
{
    // Roles are compared by their characters, not by pointer.
    for (const auto* slot : {&gate, &crunch, &echoCrunch, &noiseFloor, &speaker})
        if (std::string_view(slot->role()) == role)
            return *slot;
    // An unknown role falls back to the gate.
    return gate;
}
} // namespace tova
