#pragma once

#include "effects/Effect.h"

#include <array>
#include <memory>

namespace tova
{
// Holds one effect unit of the engine by its registry name and its role. Parameter values are
// cached so that a unit only hears about a value when it changes, and so that a re-created
// unit gets back everything it was told before.
class UnitSlot
{
public:
    static constexpr int maxParameters = 12;

    UnitSlot(const char* effectName, const char* roleName);

    // Creates a fresh unit (same seed every time), sets its rate and re-applies the cache.
    // Allocates: never call it on the audio path.
    void prepare(double sampleRate);

    // Sends the value when it differs from the last one sent; says whether it did.
    bool set(int index, float value);

    // Processes a stereo pair in place; does nothing while the slot is empty.
    void process(float* left, float* right, int numSamples);

    // Hands the unit an empty block: a unit that glides to new settings across its next block
    // arrives at them at once, without hearing a sample.
    void settle();

    fennick::units::Effect* get() const { return unit.get(); }
    const char* role() const { return roleName; }

    // How many parameter values reached the unit since construction.
    int parametersSent() const { return sent; }

private:
    const char* effectName;
    const char* roleName;
    std::unique_ptr<fennick::units::Effect> unit;
    std::array<float, maxParameters> params;
    int sent = 0;
};
} // namespace tova
