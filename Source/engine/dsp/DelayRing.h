#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tova
{
// A delay line for one or two channels over a power-of-two ring, so stepping through it costs
// a mask rather than a division. Each channel's write and read positions step one sample per
// push and per pop; a read with delay d returns the sample pushed d pushes before the read
// position's, whole or linearly interpolated between neighbours. prepare() allocates; the rest
// never does.
class DelayRing
{
public:
    static constexpr int maxChannels = 2;

    void prepare(int numChannels, int maximumDelaySamples)
    {
        longestDelay = std::max(0, maximumDelaySamples);
        size = 4;
        while (size < longestDelay + 2)
            size *= 2;
        mask = size - 1;
        ring.assign(static_cast<std::size_t>(std::clamp(numChannels, 1, maxChannels) * size), 0.0f);
        reset();
    }

    void reset()
    {
        std::fill(ring.begin(), ring.end(), 0.0f);
        writePosition.fill(0);
        readPosition.fill(0);
    }

    void push(int channel, float sample) noexcept
    {
        auto& position = writePosition[static_cast<std::size_t>(channel)];
        at(channel, position) = sample;
        position = (position - 1) & mask;
    }

    // The sample `delay` pushes behind the read position, leaving the read position where it is.
    float peek(int channel, int delay) const noexcept
    {
        return at(channel,
                  readPosition[static_cast<std::size_t>(channel)] + std::clamp(delay, 0, longestDelay));
    }

    // As peek, then steps the read position on by one sample.
    float pop(int channel, int delay) noexcept
    {
        const auto value = peek(channel, delay);
        stepRead(channel);
        return value;
    }

    // A fractional delay, linearly interpolated between the two samples around it; then steps on.
    float popInterpolated(int channel, float delay) noexcept
    {
        const auto limited = std::clamp(delay, 0.0f, static_cast<float>(longestDelay));
        const auto whole = static_cast<int>(std::floor(limited));
        const auto fraction = limited - static_cast<float>(whole);
        const auto position = readPosition[static_cast<std::size_t>(channel)] + whole;
        const auto earlier = at(channel, position);
        const auto later = at(channel, position + 1);
        stepRead(channel);
        return earlier + fraction * (later - earlier);
    }

private:
    float& at(int channel, int position) noexcept
    {
        return ring[static_cast<std::size_t>(channel * size + (position & mask))];
    }
    float at(int channel, int position) const noexcept
    {
        return ring[static_cast<std::size_t>(channel * size + (position & mask))];
    }
    void stepRead(int channel) noexcept
    {
        auto& position = readPosition[static_cast<std::size_t>(channel)];
        position = (position - 1) & mask;
    }

    std::vector<float> ring;
    std::array<int, maxChannels> writePosition{}, readPosition{};
    int size = 4;
    int mask = 3;
    int longestDelay = 0;
};
} // namespace tova
