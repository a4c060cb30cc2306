#pragma once

namespace tova
{
// The square-wave voice that follows the melody of its input. Silent until the tracker and
// carrier are built.
class ChipVoice
{
public:
    void prepare(double sampleRate, int blockSize);
    void reset();
    void process(const float* source, float* out, int n, int octaveShift, const float* pitchInput,
                 const float* envelopeInput);
};
} // namespace tova
