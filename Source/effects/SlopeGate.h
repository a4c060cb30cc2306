#pragma once

#include "effects/UnitBase.h"

namespace fennick::units::fx_SlopeGate
{
// A gate that closes in tone: under the threshold the treble fades before the bass, so the
// band between two low-passes narrows to nothing; over it the band opens quickly.
class SlopeGate final : public UnitAlgorithm<SlopeGate>
{
public:
    enum Parameter
    {
        thresh,
        treble,
        bass,
        attack,
        dryWet
    };

    static constexpr UnitDescription description{
        "SlopeGate", 5, {"Thresh", "Treble", "Bass", "Attack", "Dry/Wet"}, {0.0f, 1.0f, 0.5f, 0.0f, 1.0f}};

private:
    // The treble and bass low-pass states of one channel.
    struct Band
    {
        double treble = 0.0;
        double bass = 0.0;
    };

    // Two sets of both channels; the sets take turns frame by frame.
    struct FilterSet
    {
        Band left;
        Band right;
    };

    friend class UnitAlgorithm<SlopeGate>;

    template <typename Sample>
    void run(Sample** inputs, Sample** outputs, int frames);
    double filter(Band& band, double input) const;

    double trebleCut = 1.0;
    double bassCut = 0.0;
    FilterSet set1, set2;
    bool alternate = false;
};
} // namespace fennick::units::fx_SlopeGate
