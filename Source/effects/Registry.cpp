#include "effects/Effect.h"

namespace fennick::units
{
// No units are registered yet; the engine skips every empty unit slot.
std::unique_ptr<Effect> create(const std::string&, const SeedKey&) { return {}; }
std::vector<std::string> available() { return {}; }
std::uint64_t seedFor(std::string_view, const SeedKey&) { return 0; }
} // namespace fennick::units
