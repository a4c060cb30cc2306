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

// In four interleaved partial sums, so that the additions pipeline.
double dot(const double* a, const double* b, int n)
{
    std::array<double, 4> partial{};
    int k = 0;
    for (; k + 4 <= n; k += 4)
        for (int lane = 0; lane < 4; ++lane)
            partial[static_cast<std::size_t>(lane)] += a[k + lane] * b[k + lane];
    for (; k < n; ++k)
        partial[0] += a[k] * b[k];
    return (partial[0] + partial[1]) + (partial[2] + partial[3]);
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
            interpolate(left, cycleEnd, processSample(left, inL, s, ringIndex));
            interpolate(right, cycleEnd, processSample(right, inR, s, ringIndex));
            ringPos = ringIndex - 1;
            resPhase = !resPhase;
            frameInCycle = 0;
        }

        const auto slot = static_cast<std::size_t>(frameInCycle);
        outputs[0][i] = detail::finishSample<Sample>(left.outSlots[slot], ditherL);
        outputs[1][i] = detail::finishSample<Sample>(right.outSlots[slot], ditherR);
    }
}

double Cabinet::processSample(Channel& c, double in, const Settings& s, int ringIndex) const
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
    // coefficient is base + V x slope, so the sum splits into two.
    const auto v = c.loudness / window * s.loudFactor;
    const auto* line = c.line.data() + start + 1;
    const auto fir = dot(s.base.data(), line, s.taps) + v * dot(s.slope.data(), line, s.taps);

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
