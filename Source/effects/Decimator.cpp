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

double quantise(double x, double factor)
{
    return std::floor(x * factor + 0.5 / factor) / factor;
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

    const auto n = static_cast<double>(frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto t = (n - 1.0 - i) / n;
        const auto dryL = detail::replaceNearZero(static_cast<double>(inputs[0][i]), ditherL);
        const auto dryR = detail::replaceNearZero(static_cast<double>(inputs[1][i]), ditherR);

        const auto step = std::max(rateGlide.at(t), minimumRate);
        const auto factor = gridFor(depthGlide.at(t));
        const auto wetBlend = wetGlide.at(t);
        const auto wet = std::clamp(wetBlend, 0.0, 1.0);
        const auto dry = std::clamp(2.0 - wetBlend, 0.0, 1.0);

        const auto quantisedL = quantise(dryL, factor);
        const auto quantisedR = quantise(dryR, factor);
        phase += step;
        if (phase > 1.0)
        {
            phase -= 1.0;
            heldL.push(quantisedL);
            heldR.push(quantisedR);
        }

        outputs[0][i] = detail::finishSample<Sample>(dry * dryL + wet * heldL.smoothed(phase), ditherL);
        outputs[1][i] = detail::finishSample<Sample>(dry * dryR + wet * heldR.smoothed(phase), ditherR);
    }
}
} // namespace fennick::units::fx_Decimator

namespace fennick::units::detail
{
void register_Decimator()
{
    registerEffect("Decimator", Hosted<fx_Decimator::Decimator>::make);
}
} // namespace fennick::units::detail
