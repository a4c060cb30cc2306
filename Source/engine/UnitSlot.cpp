/*
 * Creates an effect unit by its registry name and role, and caches every parameter value it is
 * given so a re-created unit gets them back. A cache entry of -1 marks a parameter never set.
 * set() fills the cache even while no unit exists, and prepare() then delivers those values.
 */
#include "engine/UnitSlot.h"

#include <ProductIdentity.h>

namespace tova
{
UnitSlot::UnitSlot(const char* effect, const char* role)
    : effectName(effect)
    , roleName(role)
{
    params.fill(-1.0f);
}

void UnitSlot::prepare(double sampleRate)
{
    unit.reset();
    unit = fennick::units::create(effectName, {TOVAProduct::key, roleName});
    if (unit == nullptr)
        return;

    unit->setSampleRate(sampleRate);
    // Only cached values of 0 or more are sent, so entries still at -1 are skipped.
    for (int index = 0; index < maxParameters; ++index)
    {
        const auto value = params[static_cast<size_t>(index)];
        if (value >= 0.0f)
        {
            unit->setParameter(index, value);
            ++sent;
        }
    }
}

bool UnitSlot::set(int index, float value)
{
    // An index outside 0..11 is ignored and reported as no change.
    if (index < 0 || index >= maxParameters)
        return false;

    auto& cached = params[static_cast<size_t>(index)];
    if (!(value != cached)) // a NaN always counts as a change
        return false;

    cached = value;
    if (unit != nullptr)
    {
        unit->setParameter(index, value);
        ++sent;
    }
    return true;
}

void UnitSlot::settle()
{
    if (unit == nullptr)
        return;

    // Null channel pointers with zero samples: the unit processes a block without hearing audio.
    float* channels[2]{};
    unit->process(channels, channels, 0);
}

void UnitSlot::process(float* left, float* right, int numSamples)
{
    if (unit == nullptr || numSamples <= 0)
        return;

    float* channels[2]{left, right};
    unit->process(channels, channels, numSamples);
}
} // namespace tova
