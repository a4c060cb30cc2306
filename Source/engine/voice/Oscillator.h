#pragma once

#include <cstdint>
#include <memory>

namespace tova
{
// The chip voice's tone: a 50 % pulse (a square) whose two edges are smoothed with a
// two-sample polynomial band-limited step, so it stays clean up to high pitches. Phase and
// step are 32-bit fractions of a cycle, so the phase wraps by itself.
class Oscillator
{
public:
    Oscillator();
    ~Oscillator();
    Oscillator(Oscillator&&) noexcept;
    Oscillator& operator=(Oscillator&&) noexcept;
    Oscillator(const Oscillator&) = delete;
    Oscillator& operator=(const Oscillator&) = delete;

    void setSampleRate(double rate);

    // Clamped to 0.01 Hz .. 0.45 x the sample rate; an unchanged value costs nothing, so
    // callers may set it every sample.
    void setFrequency(double hz);

    // Only the fractional part counts: 1.25 and 0.25 are the same phase.
    void setPhase01(double phase);

    // The current sample; the phase then moves on by one step.
    float next();

    std::uint32_t phase() const;
    std::uint32_t step() const;
    double frequency() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
} // namespace tova
