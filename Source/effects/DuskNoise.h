#pragma once

#include "effects/UnitBase.h"

#include <array>

namespace fennick::units::fx_DuskNoise
{
// Dark stereo noise: a running average over a window of random values, smoothed by repeated
// short averaging passes. The random values are the unit's own dither words, so the noise is
// fixed by the unit's seed. The input only matters for the dry/wet blend.
class DuskNoise final : public UnitAlgorithm<DuskNoise>
{
public:
    enum Parameter
    {
        freq,
        tone,
        output,
        dryWet
    };

    static constexpr UnitDescription description{
        "DuskNoise", 4, {"Freq", "Tone", "Output", "Dry/Wet"}, {0.5f, 1.0f, 1.0f, 1.0f}};

    static constexpr int maxWindow = 8192;
    static constexpr int maxPasses = 11;
    static constexpr int maxTaps = 9;
    static constexpr int coefficientCount = 11;

private:
    using Rows = std::array<double, coefficientCount>;

    // One channel's random-value window and its smoothing history. The table has one slot more
    // than the longest window, so a random value of exactly 1 still lands inside it.
    struct Channel
    {
        Channel();

        std::array<double, maxWindow + 1> table;
        double sum = 0.5;
        double last = 0.0;
        std::array<Rows, maxPasses> history{};
    };

    // Settings derived once per block.
    struct Shape
    {
        int target;
        int taps;
        int passes;
        double blend;
        double scale;
    };

    friend class UnitAlgorithm<DuskNoise>;

    template <typename Sample>
    void run(Sample** inputs, Sample** outputs, int frames);
    Shape shapeBlock();
    void moveWindow(int target);
    double draw(Channel& channel, std::uint32_t word) const;
    double smooth(Channel& channel, double raw, const Shape& shape) const;

    Channel left, right;
    int window = 1;
    Rows coeff{};
};
} // namespace fennick::units::fx_DuskNoise
