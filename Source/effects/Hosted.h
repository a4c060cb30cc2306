#pragma once

#include "effects/Effect.h"
#include "effects/Random.h"
#include "effects/UnitBase.h"

#include <array>
#include <memory>
#include <optional>

namespace fennick::units::detail
{
// Wraps one unit class behind Effect. It owns the unit's random source and installs it around
// every call that may draw from it, so each instance is deterministic from its seed alone.
template <typename Unit>
class Hosted final : public Effect
{
public:
    explicit Hosted(std::uint64_t seedValue)
        : unitSeed(seedValue)
        , random(seedValue)
    {
        build();
    }

    static std::unique_ptr<Effect> make(std::uint64_t seedValue)
    {
        return std::make_unique<Hosted>(seedValue);
    }

    const char* name() const override { return Unit::description.effectName; }
    std::uint64_t seed() const override { return unitSeed; }
    void setSampleRate(double sampleRate) override { unit->setSampleRate(static_cast<float>(sampleRate)); }
    int numParameters() const override { return unit->getNumParams(); }

    void setParameter(int index, float value) override
    {
        RandomScope scope(random);
        unit->setParameter(index, value);
    }

    float getParameter(int index) override { return unit->getParameter(index); }

    std::string parameterName(int index) override
    {
        std::array<char, 64> text{};
        unit->getParameterName(index, text.data());
        return text.data();
    }

    std::string parameterDisplay(int index) override
    {
        std::array<char, 64> text{};
        unit->getParameterDisplay(index, text.data());
        return text.data();
    }

    void process(float** inputs, float** outputs, int frames) override
    {
        RandomScope scope(random);
        unit->processReplacing(inputs, outputs, frames);
    }

    void process(double** inputs, double** outputs, int frames) override
    {
        RandomScope scope(random);
        unit->processDoubleReplacing(inputs, outputs, frames);
    }

    // Rebuilds the unit from the seed, so it starts over exactly like a new one, then gives it
    // back its sample rate and parameters.
    void reset() override
    {
        constexpr auto count = static_cast<std::size_t>(Unit::description.numParams);
        std::array<float, count> saved{};
        for (std::size_t index = 0; index < count; ++index)
            saved[index] = unit->getParameter(static_cast<int>(index));
        const auto sampleRate = unit->getSampleRate();

        unit.reset();
        random.reseed(unitSeed);
        build();
        unit->setSampleRate(sampleRate);
        for (std::size_t index = 0; index < count; ++index)
            setParameter(static_cast<int>(index), saved[index]);
    }

private:
    void build()
    {
        RandomScope scope(random);
        unit.emplace();
    }

    const std::uint64_t unitSeed;
    Random random;
    std::optional<Unit> unit;
};
} // namespace fennick::units::detail
