#include "effects/Cabinet.h"

#include "effects/CabinetTables.h"
#include "effects/Dither.h"
#include "effects/Hosted.h"
#include "effects/Registration.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fennick::units::fx_Cabinet
{
namespace
{
constexpr double feedbackDecay = 0.94;
constexpr int ringMiddle = 10;

double square(double x)
{
    return x * x;
}

// The four convolution sums of a processed frame: both channels against the base and the
// slope coefficients. Each sum adds its products in four interleaved partial sums (tap k goes
// to partial k mod 4, the taps past the last multiple of four to partial 0) and combines them
// as (0 + 1) + (2 + 3). Doing all four sums in one pass, with the partials held in pairs,
// loads each coefficient once for both channels and keeps eight independent additions in
// flight, where one sum at a time would wait on its own additions; the order of every addition
// is unchanged, so the results are the same to the last bit.
struct ConvolutionSums
{
    double baseLeft, slopeLeft, baseRight, slopeRight;
};

using Pair = double __attribute__((vector_size(16)));

Pair pairAt(const double* p)
{
    Pair pair;
    std::memcpy(&pair, p, sizeof pair);
    return pair;
}

ConvolutionSums convolve(const double* base, const double* slope, const double* left, const double* right,
                         int n)
{
    // Partials 0 and 1 of each sum in the first pair, 2 and 3 in the second.
    Pair baseLeft01{}, baseLeft23{}, slopeLeft01{}, slopeLeft23{};
    Pair baseRight01{}, baseRight23{}, slopeRight01{}, slopeRight23{};
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
        const auto b01 = pairAt(base + k), b23 = pairAt(base + k + 2);
        const auto s01 = pairAt(slope + k), s23 = pairAt(slope + k + 2);
        const auto l01 = pairAt(left + k), l23 = pairAt(left + k + 2);
        const auto r01 = pairAt(right + k), r23 = pairAt(right + k + 2);
        baseLeft01 += b01 * l01;
        baseLeft23 += b23 * l23;
        slopeLeft01 += s01 * l01;
        slopeLeft23 += s23 * l23;
        baseRight01 += b01 * r01;
        baseRight23 += b23 * r23;
        slopeRight01 += s01 * r01;
        slopeRight23 += s23 * r23;
    }
    for (; k < n; ++k)
    {
        baseLeft01[0] += base[k] * left[k];
        slopeLeft01[0] += slope[k] * left[k];
        baseRight01[0] += base[k] * right[k];
        slopeRight01[0] += slope[k] * right[k];
    }
    const auto total = [](Pair p01, Pair p23) { return (p01[0] + p01[1]) + (p23[0] + p23[1]); };
    return {total(baseLeft01, baseLeft23), total(slopeLeft01, slopeLeft23), total(baseRight01, baseRight23),
            total(slopeRight01, slopeRight23)};
}
} // namespace

// Everything a block derives from the parameters.
struct Cabinet::Settings
{
    // The chosen cabinet's taps with their signs applied; no taps when Model selects none.
    int taps = 0;
    std::array<double, maxCabinetTaps> base;
    std::array<double, maxCabinetTaps> slope;

    double drive4, mixDiv;
    double rise, fall, finalRise, finalFall, makeup;
    double size, roomA, deadZone;
    int window;
    double off, outGain, loudFactor;
};

int Cabinet::cabinetFor(float modelValue)
{
    const auto index = static_cast<int>(std::floor(static_cast<double>(modelValue) * 5.999));
    return index >= 0 && index < cabinetCount ? index : -1;
}

void Cabinet::getParameterDisplay(int index, char* text)
{
    if (index != model)
    {
        UnitBase::getParameterDisplay(index, text);
        return;
    }
    const auto cabinet = cabinetFor(parameter(model));
    std::strcpy(text, cabinet >= 0 ? cabinetModels[static_cast<std::size_t>(cabinet)].name : "");
}

double Cabinet::Slew::limit(double x, double rise, double fall)
{
    if (x - last < -fall)
        last -= fall;
    else if (x - last > rise)
        last += rise;
    else
        last = x;
    return last;
}

Cabinet::Settings Cabinet::settingsForBlock() const
{
    const auto cabinet = cabinetFor(parameter(model));
    const auto driveValue = static_cast<double>(parameter(drive));
    const auto roomValue = static_cast<double>(parameter(room));
    const auto bodyValue = static_cast<double>(parameter(body));

    Settings s{};
    if (cabinet >= 0)
    {
        const auto& chosen = cabinetModels[static_cast<std::size_t>(cabinet)];
        s.taps = chosen.tapCount;
        for (std::size_t k = 0; k < static_cast<std::size_t>(s.taps); ++k)
        {
            s.base[k] = chosen.taps[k].sign * chosen.taps[k].base;
            s.slope[k] = chosen.taps[k].sign * chosen.taps[k].slope;
        }
    }
    s.drive4 = square(square(driveValue));
    s.mixDiv = 4.0 * s.drive4 + 1.0;
    s.rise = std::pow(1.0 - roomValue, 5.0) + 0.021;
    s.fall = std::cbrt(s.rise);
    s.finalRise = std::sqrt(s.fall);
    s.finalFall = std::cbrt(s.finalRise);
    s.makeup = std::sqrt(s.finalFall);
    s.size = (1.0 - bodyValue) * 0.125 + 0.0298;
    s.roomA = 12.0 * s.size + 0.12;
    s.deadZone = square(s.size) * 0.125;
    // A body beyond 0..1 would reach past the loudness ring.
    s.window = static_cast<int>(5.0 * std::clamp(bodyValue, 0.0, 1.0)) + 4;
    s.off = std::pow(static_cast<double>(parameter(angle)), 3.0);
    s.outGain = square(static_cast<double>(parameter(output)));
    s.loudFactor = square(roomValue) * square(driveValue) * 5.0;
    return s;
}

template <typename Sample>
void Cabinet::run(Sample** inputs, Sample** outputs, int frames)
{
    const auto cycleEnd = std::clamp(
        static_cast<int>(std::floor(static_cast<double>(sampleRate) * (1.0 / 44100.0))), 1, maxCycle);
    if (frameInCycle >= cycleEnd)
        frameInCycle = cycleEnd - 1;

    const auto s = settingsForBlock();
    if (frames < 1)
        return;

    for (int i = 0; i < frames; ++i)
    {
        const auto inL = detail::replaceNearZero(static_cast<double>(inputs[0][i]), ditherL);
        const auto inR = detail::replaceNearZero(static_cast<double>(inputs[1][i]), ditherR);

        ++frameInCycle;
        if (frameInCycle == cycleEnd)
        {
            const auto ringIndex = ringPos > ringMiddle || ringPos < 0 ? ringMiddle : ringPos;
            linePos = (linePos + lineLength - 1) % lineLength;
            const auto excitedLeft = excite(left, inL, s, ringIndex);
            const auto excitedRight = excite(right, inR, s, ringIndex);
            const auto sums =
                convolve(s.base.data(), s.slope.data(), excitedLeft.line, excitedRight.line, s.taps);
            interpolate(left, cycleEnd,
                        respond(left, excitedLeft, sums.baseLeft + excitedLeft.v * sums.slopeLeft, s));
            interpolate(right, cycleEnd,
                        respond(right, excitedRight, sums.baseRight + excitedRight.v * sums.slopeRight, s));
            ringPos = ringIndex - 1;
            resPhase = !resPhase;
            frameInCycle = 0;
        }

        const auto slot = static_cast<std::size_t>(frameInCycle);
        outputs[0][i] = detail::finishSample<Sample>(left.outSlots[slot], ditherL);
        outputs[1][i] = detail::finishSample<Sample>(right.outSlots[slot], ditherR);
    }
}

Cabinet::Excitation Cabinet::excite(Channel& c, double in, const Settings& s, int ringIndex) const
{
    // Where the input was half a sample ago, with a little of the older slope.
    const auto half = (c.history1 + in + (c.history3 - c.history2) * 0.05) * 0.5;
    c.history3 = c.history2;
    c.history2 = c.history1;
    c.history1 = in;

    // The cone can only move so far per sample.
    const auto current = c.firstCurrent.limit(in, s.rise, s.fall);
    const auto halfway = c.firstHalf.limit(half, s.rise, s.fall);
    const auto diff = halfway - current;

    // Loudness: a short running mean of the magnitude, leaking slowly back to silence.
    const auto magnitude = std::abs(current);
    const auto window = static_cast<double>(s.window);
    c.ring[static_cast<std::size_t>(ringIndex)] = magnitude;
    c.ring[static_cast<std::size_t>(ringIndex + ringMiddle)] = magnitude;
    c.loudness = std::clamp(c.loudness + magnitude / window -
                                c.ring[static_cast<std::size_t>(ringIndex + s.window)] / window - 0.0001,
                            0.0, 13.0);

    const auto start = static_cast<std::size_t>(linePos);
    c.line[start] = current;
    c.line[start + lineLength] = current;

    // Tap k weighs the sample k processed samples back; the current one is not used. Each
    // coefficient is base + V x slope, so the convolution splits into two sums.
    return {in, half, current, diff, c.loudness / window * s.loudFactor, c.line.data() + start + 1};
}

double Cabinet::respond(Channel& c, const Excitation& e, double fir, const Settings& s) const
{
    const auto in = e.in;
    const auto half = e.half;
    const auto current = e.current;
    const auto diff = e.diff;

    const auto mixed = (s.drive4 * fir + (1.0 - s.drive4) * current) / s.mixDiv;
    const auto xc = c.secondCurrent.limit(mixed, s.rise, s.fall);
    const auto xh = c.secondHalf.limit(mixed + diff, s.rise, s.fall);
    const auto rc = resonate(c, 0, xc, s);
    const auto rh = resonate(c, 1, xh, s);

    // Off-axis blend, taken as the difference from the dry input.
    const auto dc = rc / s.roomA * s.off + (1.0 - s.off) * xc - in;
    const auto dh = rh / s.roomA * s.off + (1.0 - s.off) * xh - half;

    auto& mine = c.feedback[resPhase ? 1 : 0];
    auto& other = c.feedback[resPhase ? 0 : 1];
    const auto a1 = feedbackDecay * other + dh;
    const auto b1 = dc + feedbackDecay * a1;
    const auto pre = in + c.carry + feedbackDecay * a1 + feedbackDecay * b1;
    mine = (feedbackDecay * mine - dh) * feedbackDecay - dc;
    other = b1;
    c.carry = 0.5 * feedbackDecay * b1;

    return c.final.limit(pre, s.finalRise, s.finalFall) / s.makeup * s.outGain;
}

// The box resonance of one lane: a soft-saturating accumulator with a small dead zone.
double Cabinet::resonate(Channel& c, int lane, double value, const Settings& s) const
{
    auto& state = c.resonance[static_cast<std::size_t>(lane)][resPhase ? 1 : 0];
    auto a = s.size * value + state;
    a -= s.size * a * a * a;
    if (a > 0.0)
        a -= s.deadZone;
    if (a < 0.0)
        a += s.deadZone;
    state = a;
    if (std::abs(a) > 100.0)
    {
        for (auto& laneStates : c.resonance)
            laneStates.fill(0.0);
        return 0.0;
    }
    return a;
}

// Spreads one processed value over the frames of a cycle, a cycle late.
void Cabinet::interpolate(Channel& c, int cycleEnd, double y)
{
    auto& slots = c.outSlots;
    const auto previous = slots[static_cast<std::size_t>(cycleEnd)];
    switch (cycleEnd)
    {
        case 1:
            slots[0] = y;
            break;
        case 2:
            slots = {previous, (previous + y) / 2.0, y, 0.0, 0.0};
            break;
        case 3:
            slots = {previous, (2.0 * previous + y) / 3.0, (previous + 2.0 * y) / 3.0, y, 0.0};
            break;
        default:
        {
            const auto middle = (previous + y) / 2.0;
            slots = {previous, (previous + middle) / 2.0, middle, (middle + y) / 2.0, y};
            break;
        }
    }
}
} // namespace fennick::units::fx_Cabinet

namespace fennick::units::detail
{
void register_Cabinet()
{
    registerEffect("Cabinet", Hosted<fx_Cabinet::Cabinet>::make);
}
} // namespace fennick::units::detail
