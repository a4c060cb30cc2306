/*
 * Builds effect units the way the engine does and pushes test signals through them. makeUnit
 * creates and configures a unit. Stereo holds a two-channel signal that processInBlocks hands to
 * the unit in place. responseAt turns a captured impulse response into its complex gain at one
 * frequency.
 */
#include "support/Units.h"

#include <algorithm>
#include <cmath>

namespace trillix::test
{
std::unique_ptr<fennick::units::Effect> makeUnit(const std::string& name, const std::string& role,
                                                 double sampleRate, const ParameterList& parameters)
{
    auto unit = fennick::units::create(name, {"Tovalin", role});
    // When create returns null, that null is returned before any setter runs, so the caller must
    // check it.
    if (unit == nullptr)
        return unit;
    unit->setSampleRate(sampleRate);
    for (const auto& [index, value] : parameters)
        unit->setParameter(index, value);
    return unit;
}

template <typename Sample>
Stereo<Sample> Stereo<Sample>::of(const std::vector<float>& mono)
{
    Stereo result;
    for (const auto sample : mono)
    {
        result.left.push_back(static_cast<Sample>(sample));
        result.right.push_back(static_cast<Sample>(sample));
    }
    return result;
}

template <typename Sample>
void processInBlocks(fennick::units::Effect& unit, Stereo<Sample>& signal, int blockSize)
{
    for (int start = 0; start < signal.size(); start += blockSize)
    {
        // The last block takes what is left: 1000 samples in blocks of 256 run as 256, 256, 256
        // and 232.
        const auto n = std::min(blockSize, signal.size() - start);
        Sample* channels[2]{signal.left.data() + start, signal.right.data() + start};
        // The same pointers are passed as input and output, so the unit overwrites the signal in
        // place.
        unit.process(channels, channels, n);
    }
}

// Explicit instantiations, because the templates are defined here; only float and double can be
// used from other files.
template struct Stereo<float>;
template struct Stereo<double>;
template void processInBlocks(fennick::units::Effect&, Stereo<float>&, int);
template void processInBlocks(fennick::units::Effect&, Stereo<double>&, int);

std::complex<double> responseAt(const std::vector<double>& impulseResponse, double frequency,
                                double sampleRate)
{
    std::complex<double> sum;
    // The sum is h[n]·e^(-jωn), one bin of a DFT at any frequency; at frequency = sampleRate / 4
    // the step is -π/2 per sample.
    const auto step = -2.0 * 3.14159265358979323846 * frequency / sampleRate;
    for (std::size_t n = 0; n < impulseResponse.size(); ++n)
        sum += impulseResponse[n] * std::polar(1.0, step * static_cast<double>(n));
    return sum;
}
} // namespace trillix::test
