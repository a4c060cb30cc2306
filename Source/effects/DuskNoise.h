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

    // The unit works through a block in pieces of this many frames, each in whole-piece loops:
    // the draws, then each smoothing pass as a filter over the piece, then the output.
    static constexpr int pieceLength = 64;
    using Piece = std::array<double, pieceLength>;
    using Words = std::array<std::uint32_t, pieceLength>;

    friend class UnitAlgorithm<DuskNoise>;

    template <typename Sample>
    void run(Sample** inputs, Sample** outputs, int frames);
    template <typename Sample>
    void runPiece(Sample** inputs, Sample** outputs, int start, int frames, const Shape& shape);
    Shape shapeBlock();
    static int draw(Channel& channel, const Words& words, int frames, int window, const Shape& shape,
                    Piece& raw);
    void smooth(Channel& channel, const Piece& raw, int frames, const Shape& shape, Piece& smoothed) const;

    Channel left, right;
    int window = 1;
    Rows coeff{};
};
} // namespace fennick::units::fx_DuskNoise
