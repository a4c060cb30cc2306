#include "update/Signature.h"

#include <sodium.h>

namespace fennick::update
{
bool signatureValid(const void* message, size_t messageSize, const juce::MemoryBlock& signature,
                    const PublicKey& publicKey)
{
    static_assert(crypto_sign_PUBLICKEYBYTES == std::tuple_size<PublicKey>::value);
    static_assert(crypto_sign_BYTES == signatureSize);

    // Safe to call from any thread and more than once; it only picks the fastest code paths.
    if (sodium_init() < 0 || signature.getSize() != signatureSize)
        return false;

    return crypto_sign_verify_detached(static_cast<const unsigned char*>(signature.getData()),
                                       static_cast<const unsigned char*>(message), messageSize,
                                       publicKey.data()) == 0;
}
} // namespace fennick::update
