/*
 * Measures rendered audio for tests with three independent functions. One estimates pitch by the
 * cumulative mean normalised difference, refined by a parabola. One finds the first sample whose 1
 * ms running RMS reaches a level. One gives the amplitude of a single sine through a Hann-windowed
 * correlation.
 */
#include "support/AudioAnalysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace trillix::test
{
double fundamentalOf(const float* x, int n, double sampleRate, double lowestHz, double highestHz)
{
    const auto maxLag = static_cast<int>(std::ceil(sampleRate / lowestHz)) + 1;
    const auto minLag = std::max(2, static_cast<int>(std::floor(sampleRate / highestHz)));
    // Each difference sums n - maxLag terms, and width must exceed maxLag: at 48 kHz and 80 Hz
    // maxLag is 601, so n must exceed 1202.
    const auto width = n - maxLag;
    if (width <= maxLag)
        return 0.0;

    std::vector<double> normalised(static_cast<std::size_t>(maxLag + 1), 1.0);
    double running = 0.0;
    for (int lag = 1; lag <= maxLag; ++lag)
    {
        double d = 0.0;
        for (int j = 0; j < width; ++j)
        {
            const auto diff = static_cast<double>(x[j]) - static_cast<double>(x[j + lag]);
            d += diff * diff;
        }
        running += d;
        normalised[static_cast<std::size_t>(lag)] = running > 0.0 ? d * lag / running : 1.0;
    }

    constexpr double threshold = 0.15;
    for (int lag = minLag; lag < maxLag; ++lag)
    {
        if (normalised[static_cast<std::size_t>(lag)] >= threshold)
            continue;
        while (lag + 1 < maxLag &&
               normalised[static_cast<std::size_t>(lag + 1)] < normalised[static_cast<std::size_t>(lag)])
            ++lag;
        const auto a = normalised[static_cast<std::size_t>(lag - 1)];
        const auto b = normalised[static_cast<std::size_t>(lag)];
        const auto c = normalised[static_cast<std::size_t>(lag + 1)];
        const auto curvature = a - 2.0 * b + c;
        // This fits a parabola through the three points: a 0.2, b 0.1, c 0.12 give an offset of
        // 0.33, so lag 100 at 48 kHz reads 478.4 Hz.
        const auto offset = curvature > 0.0 ? 0.5 * (a - c) / curvature : 0.0;
        return sampleRate / (lag + offset);
    }
    return 0.0;
}

int firstSampleAbove(const float* x, int from, int to, double sampleRate, double level)
{
    const auto window = std::max(1, static_cast<int>(sampleRate / 1000.0));
    double sum = 0.0;
    for (int i = from; i < to; ++i)
    {
        sum += static_cast<double>(x[i]) * static_cast<double>(x[i]);
        // The sum keeps one window of squares (48 samples at 48 kHz) but is divided by the full
        // window from the start, so the first millisecond reads low.
        if (i - window >= from)
            sum -= static_cast<double>(x[i - window]) * static_cast<double>(x[i - window]);
        if (std::sqrt(std::max(sum, 0.0) / window) >= level)
            return i;
    }
    return -1;
}

double toneLevel(const float* x, int n, double hz, double sampleRate)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * i / (n - 1));
        const auto phase = 2.0 * 3.141592653589793 * hz * i / sampleRate;
        const auto sample = static_cast<double>(x[i]);
        re += w * sample * std::cos(phase);
        im += w * sample * std::sin(phase);
        windowSum += w;
    }
    // Dividing by the window's sum and doubling makes a sine of amplitude 0.5 at hz read about
    // 0.5.
    return 2.0 * std::sqrt(re * re + im * im) / windowSum;
}
} // namespace trillix::test
