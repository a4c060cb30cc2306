/*
 * Keeps no state; process ignores its inputs and writes n zeros to out.
 */
#include "engine/ChipVoice.h"

#include <algorithm>

namespace tova
{
void ChipVoice::prepare(double, int) {}
void ChipVoice::reset() {}

void ChipVoice::process(const float*, float* out, int n, int, const float*, const float*)
{
    std::fill(out, out + n, 0.0f);
}
} // namespace tova
