#include "engine/voice/Carrier.h"

#include <algorithm>
#include <cmath>

namespace tova
{
template <int Oscillators>
void CarrierT<Oscillators>::prepare(double rate)
{
    sampleRate = rate;
    oscillator.setSampleRate(rate);
    oscillator.setPhase01(0.0);
    hz = 220.0;
    voicing.reset(rate, 0.01);
    voicing.setCurrentAndTargetValue(0.0f);
}

template <int Oscillators>
void CarrierT<Oscillators>::update(const CarrierContext& context, CarrierKind, int octaveShift)
{
    const bool voiced = std::isfinite(context.hz) && context.hz > 0.0f;
    voicing.setTargetValue(voiced ? 1.0f : 0.0f);
    if (!voiced)
        return;
    const auto shift = std::clamp(octaveShift, -1, 1);
    hz = std::clamp(std::ldexp(static_cast<double>(context.hz), shift), lowestHz, highestShare * sampleRate);
}

template <int Oscillators>
void CarrierT<Oscillators>::render(float* buffer, int n)
{
    // Silent, the oscillator holds its phase. Decided sample by sample, so that it stops at the
    // same sample however the calls cut the stream: the next note then starts from the same phase.
    for (int i = 0; i < n; ++i)
    {
        if (!(voicing.getTargetValue() > 0.0f || voicing.isSmoothing()))
        {
            std::fill(buffer + i, buffer + n, 0.0f);
            return;
        }
        const auto g = voicing.getNextValue();
        oscillator.setFrequency(hz);
        buffer[i] = g * oscillator.next();
    }
}

template class CarrierT<1>;
} // namespace tova
