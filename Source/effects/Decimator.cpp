#include "effects/Decimator.h"

#include "effects/Dither.h"
#include "effects/Hosted.h"
#include "effects/Registration.h"

#include <algorithm>
#include <cmath>

namespace fennick::units::fx_Decimator
{
namespace
{
constexpr double minimumRate = 0.0005;

// The grid's rounding offset is half a step of the finer grid, 0.5 / factor, not 0.5.
double quantise(double x, const Decimator::Frame& frame)
{
    return std::floor(x * frame.factor + frame.offset) / frame.factor;
}
} // namespace

double Decimator::Held::smoothed(double p) const
{
    const auto cb = c * (1.0 - p) + b * p;
    const auto ba = b * (1.0 - p) + a * p;
    return (b + cb * (1.0 - p) + ba * p) * 0.5;
}

// Steady settings give the same depth frame after frame, so the last power is kept.
double Decimator::gridFor(double depthBits)
{
    if (depthBits != lastDepthBits)
    {
        lastDepthBits = depthBits;
        lastGrid = std::exp2(depthBits);
    }
    return lastGrid;
}

Decimator::Frame Decimator::frameAt(double t)
{
    const auto wetBlend = wetGlide.at(t);
    const auto factor = gridFor(depthGlide.at(t));
    return {std::max(rateGlide.at(t), minimumRate), factor, 0.5 / factor, std::clamp(wetBlend, 0.0, 1.0),
            std::clamp(2.0 - wetBlend, 0.0, 1.0)};
}

template <typename Sample>
void Decimator::run(Sample** inputs, Sample** outputs, int frames)
{
    const auto overallScale = static_cast<double>(sampleRate) * (1.0 / 44100.0);
    const auto rateTerm = static_cast<double>(parameter(rate));
    rateGlide.moveTo(rateTerm * rateTerm * rateTerm / overallScale);
    depthGlide.moveTo(static_cast<double>(parameter(depth)) * 15.0 + 1.0);
    wetGlide.moveTo(static_cast<double>(parameter(dryWet)) * 2.0);
    if (frames < 1)
        return;

    // Settings that stood still over the last two blocks give every frame the same values, so
    // they are worked out once; gliding ones are worked out frame by frame.
    if (rateGlide.isSteady() && depthGlide.isSteady() && wetGlide.isSteady())
    {
        const auto frame = frameAt(0.0);
        crush(inputs, outputs, frames, [&frame](int) { return frame; });
    }
    else
    {
        const auto n = static_cast<double>(frames);
        crush(inputs, outputs, frames, [this, n](int i) { return frameAt((n - 1.0 - i) / n); });
    }
}

template <typename Sample, typename FrameAt>
void Decimator::crush(Sample** inputs, Sample** outputs, int frames, FrameAt frameAt)
{
    for (int i = 0; i < frames; ++i)
    {
        const auto dryL = detail::replaceNearZero(static_cast<double>(inputs[0][i]), ditherL);
        const auto dryR = detail::replaceNearZero(static_cast<double>(inputs[1][i]), ditherR);
        const auto frame = frameAt(i);

        const auto quantisedL = quantise(dryL, frame);
        const auto quantisedR = quantise(dryR, frame);
        phase += frame.step;
        if (phase > 1.0)
        {
            phase -= 1.0;
            heldL.push(quantisedL);
            heldR.push(quantisedR);
        }

        outputs[0][i] =
            detail::finishSample<Sample>(frame.dry * dryL + frame.wet * heldL.smoothed(phase), ditherL);
        outputs[1][i] =
            detail::finishSample<Sample>(frame.dry * dryR + frame.wet * heldR.smoothed(phase), ditherR);
    }
}
// Built here for both sample widths: the units' hosting template calls them from other files.
template void Decimator::run<float>(float**, float**, int);
template void Decimator::run<double>(double**, double**, int);
} // namespace fennick::units::fx_Decimator

namespace fennick::units::detail
{
void register_Decimator()
{
    registerEffect("Decimator", Hosted<fx_Decimator::Decimator>::make);
}
} // namespace fennick::units::detail
