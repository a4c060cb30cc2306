/*
 * Generates a band-limited square wave for the chip voice. The phase is a 32-bit fixed-point
 * fraction of a cycle that advances by a step derived from frequency and sample rate. Unsigned
 * overflow wraps each cycle with no extra code. next() starts from the naive ±1 pulse, adds a
 * polynomial correction at the rising edge (phase 0) and subtracts one at the falling edge (phase
 * pulseWidth).
 */
#include "engine/voice/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tova
{
namespace
{
constexpr double cycle = 4294967296.0; // 2^32 phase units per cycle
constexpr std::uint32_t halfCycle = 0x80000000u;

// The correction that turns the naive jump at phase 0 into a band-limited step: non-zero
// only within one step on either side of the edge.
float polyBlep(std::uint32_t x, std::uint32_t step)
{
    // Just after the edge, t runs from 0 to 1 and the correction rises from -1 to 0, the square of
    // (t - 1) made negative.
    if (x < step)
    {
        const auto t = static_cast<float>(x) / static_cast<float>(step);
        return 2.0f * t - t * t - 1.0f;
    }
    // Just before the phase wraps, t runs from -1 to 0 and the correction (t + 1) squared rises
    // from 0 to 1. Together the two halves split the jump across the edge.
    if (x > std::numeric_limits<std::uint32_t>::max() - step)
    {
        const auto t =
            -static_cast<float>(std::numeric_limits<std::uint32_t>::max() - x) / static_cast<float>(step);
        return t * t + 2.0f * t + 1.0f;
    }
    return 0.0f;
}
} // namespace

struct Oscillator::State
{
    std::uint32_t phase = 0;
    std::uint32_t step = 0;
    std::uint32_t pulseWidth = halfCycle;
    float sampleRate = 44100.0f;
    double frequency = 110.0;

    void updateStep()
    {
        // Example: 110 Hz at 44100 Hz gives floor(110 × 2^32 / 44100), a step of about 10.7
        // million units per sample.
        const auto units = std::floor(frequency * cycle / static_cast<double>(sampleRate));
        step = static_cast<std::uint32_t>(static_cast<std::uint64_t>(units) & 0xffffffffu);
    }
};

Oscillator::Oscillator()
    : state(std::make_unique<State>())
{
}

Oscillator::~Oscillator() = default;
Oscillator::Oscillator(Oscillator&&) noexcept = default;
Oscillator& Oscillator::operator=(Oscillator&&) noexcept = default;

void Oscillator::setSampleRate(double rate)
{
    // A rate of zero or below falls back to 44100 Hz, so the step division never sees zero.
    state->sampleRate = static_cast<float>(rate > 0.0 ? rate : 44100.0);
    state->updateStep();
}

void Oscillator::setFrequency(double hz)
{
    const auto clamped = std::clamp(hz, 0.01, 0.45 * static_cast<double>(state->sampleRate));
    // An exact match skips the floor and divide in updateStep.
    if (clamped == state->frequency)
        return;
    state->frequency = clamped;
    state->updateStep();
}

void Oscillator::setPhase01(double phase)
{
    const auto fraction = phase - std::floor(phase);
    const auto units = fraction * cycle;
    // A fraction a hair below 1 can round up to a whole cycle.
    state->phase =
        units >= cycle ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(units);
}

float Oscillator::next()
{
    auto& s = *state;
    const auto p = s.phase;
    const auto naive = p < s.pulseWidth ? 1.0f : -1.0f;
    // Shifting the phase by pulseWidth puts the falling edge at a shifted phase of 0, so the same
    // correction serves it with the sign reversed.
    const auto value = naive + polyBlep(p, s.step) - polyBlep(p - s.pulseWidth, s.step);
    s.phase = p + s.step;
    return value;
}

std::uint32_t Oscillator::phase() const
{
    return state->phase;
}
std::uint32_t Oscillator::step() const
{
    return state->step;
}
double Oscillator::frequency() const
{
    return state->frequency;
}
} // namespace tova
