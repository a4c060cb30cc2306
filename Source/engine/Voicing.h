#pragma once

#include <array>

// The three console eras and how CRUNCH moves the crush depth around each era's own setting.
// Shared by the engine, the parameter read-outs and the editor.
namespace tova::voicing
{
enum Era
{
    handheld = 0,
    home8Bit = 1,
    era16Bit = 2
};

// Per era: bits at CRUNCH 0, 0.5 and 1, then the sample rate in hertz at CRUNCH 0, 0.5 and 1.
using EraRow = std::array<float, 6>;
inline constexpr std::array<EraRow, 3> eras{{
    {12.0f, 4.0f, 4.0f, 32000.0f, 16000.0f, 8000.0f},
    {12.0f, 5.0f, 4.0f, 32000.0f, 11025.0f, 8000.0f},
    {12.0f, 8.0f, 4.0f, 32000.0f, 32000.0f, 8000.0f},
}};

// Output trim per era in decibels at CRUNCH 0, 0.25, 0.5, 0.75 and 1. HANDHELD sounds through
// the small speaker and needs about 12 dB of make-up gain.
inline constexpr std::array<std::array<float, 5>, 3> levelTrimDb{{
    {12.68f, 12.79f, 11.95f, 12.15f, 12.51f},
    {0.32f, 0.48f, 0.52f, 0.0f, 0.17f},
    {0.33f, 0.33f, 0.32f, 0.49f, 0.17f},
}};

struct Depth
{
    float bits;
    float rate;
};

int clampEra(int type);

// Bits move linearly and the rate geometrically on each half of the CRUNCH range.
Depth depthFor(float crunch, int type);

// The crusher unit's Rate and Depth parameters for a bit depth and sample rate.
float rateParameter(float rate);
float depthParameter(float bits);

float levelTrimDecibels(float crunch, int type);
float levelTrimGain(float crunch, int type);

// The low-pass after the crusher: under the crushed rate's images, the host's Nyquist and 20 kHz.
float antiAliasCutoff(float rate, double sampleRate);

// The echo's tone follows the anti-alias low-pass; 16-BIT ERA caps it for a darker echo.
float echoToneCutoff(float antiAliasHz, int type);
} // namespace tova::voicing
