#pragma once

#include "engine/UnitSlot.h"

namespace tova
{
// The five effect units of the chain by their roles (gate, crusher, echo crusher, noise floor,
// speaker), with the fixed settings the engine gives them.
class UnitChain
{
public:
    // Creates every unit afresh (same seeds every time) and gives it its fixed settings.
    // Allocates: never on the audio path.
    void prepare(double sampleRate);

    // The crushers' rate and depth, both given as their units' parameter values; says whether
    // either changed.
    bool setCrush(float rate, float depth);

    // A fresh crusher glides from its own defaults to the settings it was given across the first
    // block it processes; were that block the host's first, the glide and so where the held
    // samples fall would depend on the block size for good. An empty block lets it arrive at its
    // settings before the audio does, and its first hold then falls on the first sample it hears:
    // a click that starts the sound is kept, not stepped over.
    void settleCrushers();

    // The noise floor's raw level at this rate, measured over two seconds: the gain that brings
    // it to unity RMS, or 0 when it is silent.
    static float noiseFloorGain(double sampleRate);

    int parametersSent() const;
    const UnitSlot& unit(const char* role) const;

    UnitSlot gate{"SlopeGate", "gate"};
    UnitSlot crunch{"Decimator", "crunch"};
    UnitSlot echoCrunch{"Decimator", "echo.crunch"};
    UnitSlot noiseFloor{"DuskNoise", "noise.floor"};
    UnitSlot speaker{"Cabinet", "speaker"};

private:
    static void setNoise(UnitSlot& slot);
};
} // namespace tova
