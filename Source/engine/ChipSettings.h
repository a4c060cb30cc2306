#pragma once

namespace tova
{
// The settings the engine needs for one block, read from the parameters once per block.
struct ChipSettings
{
    float chip = 0.5f;
    float crunch = 0.5f;
    float echo = 0.2f;
    int octave = 1;
    int type = 1;
    float mix = 1.0f;
    float inputDb = 0.0f;
    float outputDb = 0.0f;
    bool bypass = false;
    bool live = false;
    double bpm = 120.0;
};
} // namespace tova
