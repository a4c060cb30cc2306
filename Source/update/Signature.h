#pragma once

#include "update/Manifest.h"

namespace fennick::update
{
inline constexpr size_t signatureSize = 64;

// Ed25519 (RFC 8032) through libsodium's detached verification. libsodium is stricter than the
// plain check of the RFC: besides refusing S >= L, it refuses public keys and signature points R
// of small order and keys that are not canonically encoded, so no signature "verifies" under a
// degenerate key such as the neutral point.
bool signatureValid(const void* message, size_t messageSize, const juce::MemoryBlock& signature,
                    const PublicKey& publicKey);
} // namespace fennick::update
