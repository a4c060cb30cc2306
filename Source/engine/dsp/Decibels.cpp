/*
 * Builds the decibel-to-gain table during static initialisation: entry k is 10^(k/200), the gain
 * for k/10 dB.
 */
#include "engine/dsp/Decibels.h"

#include <cmath>

namespace tova::decibels
{
const std::array<float, tableSteps + 1> gainTable = []
{
    std::array<float, tableSteps + 1> table{};
    for (int k = 0; k <= tableSteps; ++k)
        table[static_cast<std::size_t>(k)] = static_cast<float>(std::pow(10.0, k / 200.0));
    return table;
}();
} // namespace tova::decibels
