#pragma once

#include "effects/Effect.h"

#include <complex>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Drives real effect units from the registry, and reads responses from rendered audio.
namespace trillix::test
{
using ParameterList = std::vector<std::pair<int, float>>;

// A unit as the engine makes it: product "Tovalin" and a role, a sample rate, then parameters.
std::unique_ptr<fennick::units::Effect> makeUnit(const std::string& name, const std::string& role,
                                                 double sampleRate, const ParameterList& parameters);

// A stereo signal of one sample type, processed in place block by block.
template <typename Sample>
struct Stereo
{
    std::vector<Sample> left;
    std::vector<Sample> right;

    static Stereo silence(int numSamples)
    {
        return {std::vector<Sample>(static_cast<std::size_t>(numSamples)),
                std::vector<Sample>(static_cast<std::size_t>(numSamples))};
    }
    static Stereo of(const std::vector<float>& mono);
    int size() const { return static_cast<int>(left.size()); }
};

template <typename Sample>
void processInBlocks(fennick::units::Effect& unit, Stereo<Sample>& signal, int blockSize);

// The complex response of an impulse response at a frequency.
std::complex<double> responseAt(const std::vector<double>& impulseResponse, double frequency,
                                double sampleRate);
} // namespace trillix::test
