#pragma once

#include "effects/CabinetModel.h"
#include "effects/UnitBase.h"

#include <array>

namespace fennick::units::fx_Cabinet
{
// A guitar-speaker cabinet: a convolution with one of six cabinet responses that loudness bends,
// slew limits that stand for the cone's excursion, a small saturating resonance for the box
// size, and an off-axis blend. Above about 44.1 kHz it processes once per cycle of the host
// rate and interpolates the frames in between, one cycle late.
class Cabinet final : public UnitAlgorithm<Cabinet>
{
public:
    enum Parameter
    {
        model,
        drive,
        room,
        body,
        angle,
        output
    };

    static constexpr UnitDescription description{"Cabinet",
                                                 6,
                                                 {"Model", "Drive", "Room", "Body", "Angle", "Output"},
                                                 {0.0f, 0.66f, 0.33f, 0.66f, 0.33f, 0.5f}};

    static constexpr int cabinetCount = 6;
    static constexpr int lineLength = maxCabinetTaps + 1;
    static constexpr int ringSize = 21;
    static constexpr int maxCycle = 4;

    void getParameterDisplay(int index, char* text) override;

    // The cabinet a Model value selects, or -1 when it selects none.
    static int cabinetFor(float modelValue);

private:
    struct Settings;

    // One lane of a slew limiter: the value it let through last.
    struct Slew
    {
        double last = 0.0;
        double limit(double x, double rise, double fall);
    };

    struct Channel
    {
        double history1 = 0.0, history2 = 0.0, history3 = 0.0;
        Slew firstCurrent, firstHalf, secondCurrent, secondHalf;
        std::array<double, ringSize> ring{};
        double loudness = 0.0;
        // The last limited samples, newest first, stored twice so any window is contiguous.
        std::array<double, 2 * lineLength> line{};
        std::array<std::array<double, 2>, 2> resonance{}; // [lane][phase]
        std::array<double, 2> feedback{};
        double carry = 0.0;
        Slew final;
        std::array<double, maxCycle + 1> outSlots{};
    };

    friend class UnitAlgorithm<Cabinet>;

    template <typename Sample>
    void run(Sample** inputs, Sample** outputs, int frames);
    Settings settingsForBlock() const;
    // A processed frame of one channel up to the convolution: its input, the halfway estimate,
    // the limited lanes, the loudness bend V and the convolution line behind the newest sample.
    struct Excitation
    {
        double in, half, current, diff, v;
        const double* line;
    };

    Excitation excite(Channel& channel, double in, const Settings& settings, int ringIndex) const;
    double respond(Channel& channel, const Excitation& excitation, double fir,
                   const Settings& settings) const;
    double resonate(Channel& channel, int lane, double value, const Settings& settings) const;
    static void interpolate(Channel& channel, int cycleEnd, double y);

    int frameInCycle = 0;
    int ringPos = 0;
    int linePos = 0;
    bool resPhase = false;
    Channel left, right;
};
} // namespace fennick::units::fx_Cabinet
