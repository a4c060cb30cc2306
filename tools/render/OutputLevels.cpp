/*
 * Accumulates the largest absolute sample, the sum of squares and the counts over every channel of
 * each added block, and turns them into the summary line.
 */
#include "OutputLevels.h"

#include <cmath>

namespace trillix::render
{
namespace
{
juce::String dbfs(double gain)
{
    // A level of zero, from silence or from nothing added, prints as -inf instead of taking
    // log10(0).
    if (gain <= 0.0)
        return "-inf dBFS";
    // For example, a gain of 0.5 gives about -6.0 dBFS.
    return juce::String(20.0 * std::log10(gain), 1) + " dBFS";
}
} // namespace

OutputLevels::OutputLevels(double sampleRate)
    : rate(sampleRate)
{
}

void OutputLevels::add(const juce::AudioBuffer<float>& buffer, int start, int n)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer(channel, start);
        for (int i = 0; i < n; ++i)
        {
            largest = std::max(largest, std::abs(samples[i]));
            // Squares are summed in double. values counts every sample on every channel, so the
            // RMS covers all channels together, while frames counts each frame once.
            sumOfSquares += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
        }
        values += n;
    }
    frames += n;
}

double OutputLevels::rms() const
{
    return values > 0 ? std::sqrt(sumOfSquares / static_cast<double>(values)) : 0.0;
}

juce::String OutputLevels::summary() const
{
    return juce::String(seconds(), 2) + " s, peak " + dbfs(static_cast<double>(largest)) + ", RMS " +
           dbfs(rms());
}
} // namespace trillix::render
