#pragma once

#include "effects/UnitBase.h"

#include <limits>

namespace fennick::units::fx_Decimator
{
// Bit-depth and sample-rate crusher. Quantises to a power-of-two grid, holds samples at a
// reduced rate and smooths the held staircase with a three-point curve, so a low rate sounds
// grainy rather than harshly aliased. Parameter changes glide across the next block.
class Decimator final : public UnitAlgorithm<Decimator>
{
public:
    enum Parameter
    {
        rate,
        depth,
        dryWet
    };

    static constexpr UnitDescription description{
        "Decimator", 3, {"Rate", "Depth", "Dry/Wet"}, {1.0f, 1.0f, 1.0f}};

    // What one frame works with: the hold step, the grid and its rounding offset, and the
    // wet and dry weights.
    struct Frame
    {
        double step, factor, offset, wet, dry;
    };

private:
    // The value of the previous block and of this one; each frame interpolates between them.
    struct Glide
    {
        double from = 1.0;
        double to = 1.0;

        void moveTo(double target)
        {
            from = to;
            to = target;
        }
        // A steady value is returned as it is: the blend of two equal values can land an ulp
        // away, by an amount that depends on t and so on the length of the block, and a rate
        // an ulp off moves where the held samples fall once the phase has added it up.
        double at(double t) const { return isSteady() ? to : from * t + to * (1.0 - t); }
        bool isSteady() const { return from == to; }
    };

    // The three most recent held samples of one channel, newest first.
    struct Held
    {
        double a = 0.0;
        double b = 0.0;
        double c = 0.0;

        void push(double sample)
        {
            c = b;
            b = a;
            a = sample;
        }
        double smoothed(double phase) const;
    };

    friend class UnitAlgorithm<Decimator>;

    template <typename Sample>
    void run(Sample** inputs, Sample** outputs, int frames);
    template <typename Sample, typename FrameAt>
    void crush(Sample** inputs, Sample** outputs, int frames, FrameAt frameAt);
    Frame frameAt(double t);
    double gridFor(double depthBits);

    Glide rateGlide, depthGlide, wetGlide;
    Held heldL, heldR;
    double phase = 1.0;
    double lastDepthBits = std::numeric_limits<double>::quiet_NaN();
    double lastGrid = 1.0;
};
} // namespace fennick::units::fx_Decimator
