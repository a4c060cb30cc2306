#pragma once

namespace tova
{
// Decibels to amplitude from a table in 0.1 dB steps with linear interpolation: cheap enough
// to run per sample. Negative values are the reciprocal of the positive ones; 120 dB and
// above give 1000000.
float dbToGain(float dB);

// A base-2 logarithm accurate to about 1e-4 for positive normal numbers, built from the
// float's exponent bits and a rational fit of its mantissa.
float fastLog2(float x);
} // namespace tova
