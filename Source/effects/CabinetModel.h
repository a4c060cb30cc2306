#pragma once

#include <array>

namespace fennick::units::fx_Cabinet
{
// One tap of a cabinet's convolution: its coefficient is sign x (base + V x slope), where V
// grows with the loudness, so a loud cabinet bends its own response.
struct CabinetTap
{
    int sign;
    double base;
    double slope;
};

inline constexpr int maxCabinetTaps = 87;

// A cabinet's response. Tap 0 of the table weighs the sample one processed sample back.
struct CabinetModel
{
    const char* name;
    int tapCount;
    std::array<CabinetTap, maxCabinetTaps> taps;
};
} // namespace fennick::units::fx_Cabinet
