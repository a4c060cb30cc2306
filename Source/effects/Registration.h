#pragma once

#include "effects/Effect.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace fennick::units::detail
{
using Factory = std::function<std::unique_ptr<Effect>(std::uint64_t seed)>;

// Puts a factory under a unit name, replacing any factory already there.
bool registerEffect(const char* name, Factory factory);

// Registers the four units; runs once per process, on the first create() or available().
void registerAll();

void register_SlopeGate();
void register_Decimator();
void register_DuskNoise();
void register_Cabinet();
} // namespace fennick::units::detail
