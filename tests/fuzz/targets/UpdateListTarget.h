#pragma once

#include "FuzzTarget.h"
#include "update/Manifest.h"

#include <array>

namespace trillix::fuzz
{
// Reads the input twice with the update checker's reader: as a whole update list (envelope and
// all), and as the payload of a list this target signs itself, so the content rules behind the
// signature are reached too. Whatever the input, a refusal carries one of the reader's messages
// and keeps nothing, and an accepted list holds only what its rules allow.
class UpdateListTarget final : public FuzzTarget
{
public:
    UpdateListTarget();

    std::optional<std::string> run(const std::uint8_t* data, std::size_t size) override;

private:
    fennick::update::PublicKey publicKey{};
    std::array<unsigned char, 64> secretKey{};
};
} // namespace trillix::fuzz
