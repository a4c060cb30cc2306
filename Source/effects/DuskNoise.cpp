#include "effects/DuskNoise.h"

#include "effects/Dither.h"
#include "effects/Hosted.h"
#include "effects/Registration.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fennick::units::fx_DuskNoise
{
DuskNoise::Channel::Channel()
{
    table.fill(0.5);
}

DuskNoise::Shape DuskNoise::shapeBlock()
{
    // Freq beyond 0..1 would ask for a window longer than the table or for no pass at all.
    const auto f = std::clamp(static_cast<double>(parameter(freq)), 0.0, 1.0);
    auto target = static_cast<int>(f * f * f * maxWindow);
    if (target < 3)
        target = 2;

    // An averaging filter of c taps: whole taps of 1, the last one holding the fraction.
    const auto c = 8.0 * f * f + 2.0;
    coeff.fill(0.0);
    auto remainder = c;
    int i = 0;
    while (remainder > 1.0 && i <= 9)
    {
        coeff[static_cast<std::size_t>(i)] = 1.0;
        remainder -= 1.0;
        ++i;
    }
    coeff[static_cast<std::size_t>(i)] = remainder;
    const auto taps = std::min(i + 1, maxTaps);
    for (int tap = 0; tap < taps; ++tap)
        coeff[static_cast<std::size_t>(tap)] /= std::max(c, 1.0);

    // Between floor(F) and floor(F) + 1 passes, blended by the fraction of F.
    const auto passes = f * 9.0 + 1.0;
    const auto whole = std::floor(passes);
    return {target, taps, static_cast<int>(whole) + 1, passes - whole, std::sqrt(target) / target};
}

void DuskNoise::moveWindow(int target)
{
    if (target < window)
    {
        // Shrinking: scale the sums' deviation so the level does not jump, and free the slot.
        const auto keep = 1.0 - 1.0 / window;
        for (auto* channel : {&left, &right})
        {
            channel->sum = (channel->sum - 0.5) * keep + 0.5;
            channel->table[static_cast<std::size_t>(window)] = 0.5;
        }
        --window;
    }
    else if (window < target)
    {
        ++window;
    }
}

// Swaps the previous frame's random value into a random slot of the window and returns the
// window's zero-mean sum.
double DuskNoise::draw(Channel& channel, std::uint32_t word) const
{
    const auto u = static_cast<double>(word) / 4294967295.0;
    auto& slot = channel.table[static_cast<std::size_t>(u * window)];
    channel.sum = channel.sum - slot + channel.last;
    slot = channel.last;
    channel.last = u;
    return channel.sum - 0.5;
}

double DuskNoise::smooth(Channel& channel, double raw, const Shape& shape) const
{
    auto x = raw;
    auto passInput = raw;
    for (int pass = 0; pass < shape.passes; ++pass)
    {
        // The filter reads x and the rows as they will stand after the move: row j - 1 now is
        // row j then. Summing before moving keeps the loads off the stores just made.
        auto& rows = channel.history[static_cast<std::size_t>(pass)];
        auto y = coeff[0] * x;
        for (std::size_t tap = 1; tap < static_cast<std::size_t>(shape.taps); ++tap)
            y += coeff[tap] * rows[tap - 1];

        // Rows 0 to taps + 1 move up by one and x enters at row 0; the rows above stay.
        auto entering = x;
        for (std::size_t row = 0; row <= static_cast<std::size_t>(shape.taps) + 1; ++row)
            std::swap(rows[row], entering);
        passInput = x;
        x = y;
    }
    return (1.0 - shape.blend) * passInput + shape.blend * x;
}

template <typename Sample>
void DuskNoise::run(Sample** inputs, Sample** outputs, int frames)
{
    const auto shape = shapeBlock();
    if (frames < 1)
        return;

    const auto toneBlend = static_cast<double>(parameter(tone));
    const auto gain = static_cast<double>(parameter(output)) * 0.5;
    const auto wet = static_cast<double>(parameter(dryWet));

    for (int i = 0; i < frames; ++i)
    {
        const auto dryL = detail::replaceNearZero(static_cast<double>(inputs[0][i]), ditherL);
        const auto dryR = detail::replaceNearZero(static_cast<double>(inputs[1][i]), ditherR);
        moveWindow(shape.target);

        const auto rawL = draw(left, ditherL) * shape.scale;
        const auto rawR = draw(right, ditherR) * shape.scale;
        const auto darkL = rawL * (1.0 - toneBlend) + smooth(left, rawL, shape) * toneBlend;
        const auto darkR = rawR * (1.0 - toneBlend) + smooth(right, rawR, shape) * toneBlend;

        outputs[0][i] = detail::finishSample<Sample>(dryL * (1.0 - wet) + darkL * gain * wet, ditherL);
        outputs[1][i] = detail::finishSample<Sample>(dryR * (1.0 - wet) + darkR * gain * wet, ditherR);
    }
}
} // namespace fennick::units::fx_DuskNoise

namespace fennick::units::detail
{
void register_DuskNoise()
{
    registerEffect("DuskNoise", Hosted<fx_DuskNoise::DuskNoise>::make);
}
} // namespace fennick::units::detail
