#pragma once

#include "engine/voice/Oscillator.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tova
{
// The pitch the carrier follows; 0, a negative or a non-finite value means no pitch.
struct CarrierContext
{
    float hz = 0.0f;
};

// The carrier's tone shapes; the chip voice only ever plays the square.
enum class CarrierKind
{
    square
};

// The chip voice's tone generator: a band-limited square at the tracked pitch shifted by
// whole octaves, faded in and out over 10 ms as the input becomes voiced or unvoiced. The
// pitch jumps to each new target and holds while unvoiced, so a fade-out keeps the last note.
template <int Oscillators>
class CarrierT
{
    static_assert(Oscillators == 1, "the chip voice plays a single oscillator");

public:
    static constexpr double lowestHz = 8.0;
    static constexpr double highestShare = 0.4; // of the sample rate

    void prepare(double sampleRate);
    void update(const CarrierContext& context, CarrierKind kind, int octaveShift);
    void render(float* buffer, int n);

    double frequency() const { return hz; }
    bool isVoiced() const { return voicing.getTargetValue() > 0.0f; }
    float voicingLevel() const { return voicing.getCurrentValue(); }

private:
    Oscillator oscillator;
    double sampleRate = 44100.0;
    double hz = 220.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> voicing;
};

using Carrier = CarrierT<1>;
} // namespace tova
