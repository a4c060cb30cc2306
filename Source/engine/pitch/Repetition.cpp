#include "engine/pitch/Repetition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tova
{
namespace
{
constexpr float shortestSpanSeconds = 0.01f;

// Four running sums side by side, so the products do not wait for one another.
float dot(const float* a, const float* b, std::size_t n)
{
    float sums[4] = {};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (std::size_t k = 0; k < 4; ++k)
            sums[k] += a[i + k] * b[i + k];
    for (; i < n; ++i)
        sums[0] += a[i] * b[i];
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}
} // namespace

void Repetition::prepare(float sampleRate, float lowestHz)
{
    const auto longestPeriod = static_cast<std::size_t>(std::ceil(sampleRate / lowestHz));
    shortestSpan =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(shortestSpanSeconds * sampleRate)));
    // Two periods (or the shortest span) compared with the span up to a period and a period's
    // spread back, rounded up to a power of two so that an age wraps with a mask.
    const auto reach = std::max(2 * longestPeriod, shortestSpan) + 2 * longestPeriod;
    std::size_t size = 1;
    while (size < reach)
        size *= 2;
    mask = size - 1;
    // Every sample is kept twice, a ring's length apart, so that any span is one run in memory.
    heard.assign(2 * size, 0.0f);
    written = 0;
}

void Repetition::push(float x)
{
    const auto at = written++ & mask;
    heard[at] = x;
    heard[at + mask + 1] = x;
}

float Repetition::levelChangeDb() const
{
    if (2 * shortestSpan > written)
        return -std::numeric_limits<float>::infinity();
    const auto* newest = heard.data() + ((written - shortestSpan) & mask);
    const auto* before = heard.data() + ((written - 2 * shortestSpan) & mask);
    const auto newestEnergy = dot(newest, newest, shortestSpan);
    const auto beforeEnergy = dot(before, before, shortestSpan);
    if (!(newestEnergy > 0.0f))
        return -std::numeric_limits<float>::infinity();
    if (!(beforeEnergy > 0.0f))
        return std::numeric_limits<float>::infinity();
    return 10.0f * std::log10(newestEnergy / beforeEnergy);
}

float Repetition::at(float periodSamples, int spread) const
{
    if (!(periodSamples >= 2.0f) || !(periodSamples < static_cast<float>(heard.size())))
        return 0.0f;
    const auto period = static_cast<std::size_t>(std::lround(periodSamples));
    const auto lags = static_cast<std::size_t>(std::max(1, spread));
    const auto span = std::max(2 * period, shortestSpan);
    const auto reach = span + period + lags;
    if (lags >= period || reach > mask + 1 || reach > written)
        return 0.0f;

    // The span that ends `age` samples before the newest one, oldest sample first.
    const auto spanEndingAt = [this, span](std::size_t age)
    { return heard.data() + ((written - age - span) & mask); };
    const auto* newest = spanEndingAt(0);
    const auto newestEnergy = static_cast<double>(dot(newest, newest, span));
    if (!(newestEnergy > 0.0))
        return 0.0f;

    const auto sampleAged = [this](std::size_t age)
    { return static_cast<double>(heard[(written - 1 - age) & mask]); };
    const auto firstLag = period - lags;
    const auto* first = spanEndingAt(firstLag);
    // The earlier span's energy slides with the lag: one sample leaves at its newest end, one
    // joins at its oldest.
    auto earlierEnergy = static_cast<double>(dot(first, first, span));
    float best = 0.0f;
    for (auto lag = firstLag; lag <= period + lags; ++lag)
    {
        if (lag > firstLag)
        {
            const auto left = sampleAged(lag - 1);
            const auto joined = sampleAged(lag - 1 + span);
            earlierEnergy += joined * joined - left * left;
        }
        if (!(earlierEnergy > 0.0))
            continue;
        const auto correlation = static_cast<double>(dot(newest, spanEndingAt(lag), span)) /
                                 std::sqrt(newestEnergy * earlierEnergy);
        best = std::max(best, static_cast<float>(correlation));
    }
    return best;
}
} // namespace tova
