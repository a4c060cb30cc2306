#pragma once

#include "engine/dsp/Ballistics.h"

#include <cmath>

namespace tova
{
// A feed-forward compressor for one or two channels on a peak envelope: above the threshold
// the gain follows the ratio. Its gain law and envelope are the framework's compressor's, so
// it matches that compressor sample for sample while staying inline in the engine's loops.
class Compressor
{
public:
    void prepare(double sampleRate)
    {
        envelope.prepare(sampleRate);
        update();
    }

    void setThreshold(float dB)
    {
        thresholdDb = dB;
        update();
    }

    void setRatio(float newRatio)
    {
        ratio = newRatio;
        update();
    }

    void setAttack(float ms) { envelope.setAttackTime(ms); }

    void setRelease(float ms) { envelope.setReleaseTime(ms); }

    void reset() noexcept { envelope.reset(); }

    float processSample(int channel, float x) noexcept
    {
        const auto level = envelope.processSample(channel, x);
        const auto gain = level < threshold ? 1.0f : std::pow(level * thresholdInverse, ratioInverse - 1.0f);
        return gain * x;
    }

    // Compresses n samples of both channels in place, in one loop on a copy whose state stays
    // in registers: the two channels' chains run side by side.
    void process(float* left, float* right, int n) noexcept
    {
        auto compressor = *this;
        for (int i = 0; i < n; ++i)
        {
            left[i] = compressor.processSample(0, left[i]);
            right[i] = compressor.processSample(1, right[i]);
        }
        *this = compressor;
    }

private:
    void update()
    {
        threshold = thresholdDb > -200.0f ? std::pow(10.0f, thresholdDb * 0.05f) : 0.0f;
        thresholdInverse = 1.0f / threshold;
        ratioInverse = 1.0f / ratio;
    }

    Ballistics envelope;
    float thresholdDb = 0.0f;
    float ratio = 1.0f;
    float threshold = 1.0f;
    float thresholdInverse = 1.0f;
    float ratioInverse = 1.0f;
};
} // namespace tova
