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

// Walks one channel's window through a piece. Each frame the window grows or shrinks by one
// slot towards its target, then the previous frame's random value swaps into a random slot and
// the window's zero-mean sum is the raw noise. Both channels walk the same window lengths, so
// the caller keeps the returned length for both.
int DuskNoise::draw(Channel& channel, const Words& words, int frames, int window, const Shape& shape,
                    Piece& raw)
{
    auto sum = channel.sum;
    auto last = channel.last;
    auto* table = channel.table.data();
    for (int i = 0; i < frames; ++i)
    {
        if (shape.target < window)
        {
            // Shrinking: scale the sum's deviation so the level does not jump, and free the slot.
            sum = (sum - 0.5) * (1.0 - 1.0 / window) + 0.5;
            table[window] = 0.5;
            --window;
        }
        else if (window < shape.target)
        {
            ++window;
        }

        const auto u = static_cast<double>(words[static_cast<std::size_t>(i)]) / 4294967295.0;
        auto& slot = table[static_cast<std::size_t>(u * window)];
        sum = sum - slot + last;
        slot = last;
        last = u;
        raw[static_cast<std::size_t>(i)] = (sum - 0.5) * shape.scale;
    }
    channel.sum = sum;
    channel.last = last;
    return window;
}

// Each pass is an averaging filter: x[i] times coeff[0], plus x[i - 1] times coeff[1], and so on,
// added in that order. A pass's rows hold its input's latest values, newest first, so the pass
// runs over the whole piece with its rows laid out in front of the piece, one tap at a time
// across all frames (each frame's sum still adds its taps in the same order).
void DuskNoise::smooth(Channel& channel, const Piece& raw, int frames, const Shape& shape,
                       Piece& smoothed) const
{
    constexpr int lead = maxTaps + 1;
    std::array<double, lead + pieceLength> first{}, second{};
    auto* x = first.data() + lead;
    auto* y = second.data() + lead;
    std::copy_n(raw.data(), frames, x);

    const auto taps = shape.taps;
    for (int pass = 0; pass < shape.passes; ++pass)
    {
        auto& rows = channel.history[static_cast<std::size_t>(pass)];
        for (int row = 0; row <= taps; ++row)
            x[-1 - row] = rows[static_cast<std::size_t>(row)];

        for (int i = 0; i < frames; ++i)
            y[i] = coeff[0] * x[i];
        for (int tap = 1; tap < taps; ++tap)
        {
            const auto weight = coeff[static_cast<std::size_t>(tap)];
            for (int i = 0; i < frames; ++i)
                y[i] += weight * x[i - tap];
        }

        // Rows 0 to taps + 1 take the input's latest values; the rows above stay.
        for (int row = 0; row <= taps + 1; ++row)
            rows[static_cast<std::size_t>(row)] = x[frames - 1 - row];
        if (pass + 1 < shape.passes)
            std::swap(x, y);
    }

    // x is now the last pass's input and y its output.
    for (int i = 0; i < frames; ++i)
        smoothed[static_cast<std::size_t>(i)] = (1.0 - shape.blend) * x[i] + shape.blend * y[i];
}

template <typename Sample>
void DuskNoise::runPiece(Sample** inputs, Sample** outputs, int start, int frames, const Shape& shape)
{
    const auto toneBlend = static_cast<double>(parameter(tone));
    const auto gain = static_cast<double>(parameter(output)) * 0.5;
    const auto wet = static_cast<double>(parameter(dryWet));

    // The dither words each frame starts with; the noise draws from them too.
    Words wordsL{}, wordsR{};
    Piece dryL, dryR;
    for (int i = 0; i < frames; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        wordsL[k] = ditherL;
        wordsR[k] = ditherR;
        dryL[k] = detail::replaceNearZero(static_cast<double>(inputs[0][start + i]), ditherL);
        dryR[k] = detail::replaceNearZero(static_cast<double>(inputs[1][start + i]), ditherR);
        detail::advance(ditherL);
        detail::advance(ditherR);
    }

    Piece rawL, rawR, smoothL, smoothR;
    draw(left, wordsL, frames, window, shape, rawL);
    window = draw(right, wordsR, frames, window, shape, rawR);
    smooth(left, rawL, frames, shape, smoothL);
    smooth(right, rawR, frames, shape, smoothR);

    for (int i = 0; i < frames; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        const auto darkL = rawL[k] * (1.0 - toneBlend) + smoothL[k] * toneBlend;
        const auto darkR = rawR[k] * (1.0 - toneBlend) + smoothR[k] * toneBlend;
        auto wordL = wordsL[k];
        auto wordR = wordsR[k];
        outputs[0][start + i] =
            detail::finishSample<Sample>(dryL[k] * (1.0 - wet) + darkL * gain * wet, wordL);
        outputs[1][start + i] =
            detail::finishSample<Sample>(dryR[k] * (1.0 - wet) + darkR * gain * wet, wordR);
    }
}

template <typename Sample>
void DuskNoise::run(Sample** inputs, Sample** outputs, int frames)
{
    const auto shape = shapeBlock();
    for (int start = 0; start < frames; start += pieceLength)
        runPiece(inputs, outputs, start, std::min(pieceLength, frames - start), shape);
}
// Built here for both sample widths: the units' hosting template calls them from other files.
template void DuskNoise::run<float>(float**, float**, int);
template void DuskNoise::run<double>(double**, double**, int);
} // namespace fennick::units::fx_DuskNoise

namespace fennick::units::detail
{
void register_DuskNoise()
{
    registerEffect("DuskNoise", Hosted<fx_DuskNoise::DuskNoise>::make);
}
} // namespace fennick::units::detail
