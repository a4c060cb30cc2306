#pragma once

namespace tova
{
// Clears a filter state too small to be heard (within 1e-8 of zero) before it decays into the
// denormal range, where every operation on it gets slow. The framework's filters use the same
// threshold, which keeps the engine's inline filters identical to them.
inline void snapToZero(float& state) noexcept
{
    if (!(state < -1.0e-8f || state > 1.0e-8f))
        state = 0.0f;
}
} // namespace tova
