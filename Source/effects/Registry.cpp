/*
 * Keeps a name-to-factory map that registerAll fills exactly once, on the first create() or
 * available(), through call_once. create() finds a factory under the lock, copies it out and
 * builds the unit after releasing the lock, with a seed from seedFor(). seedFor() chains 64-bit
 * FNV-1a over product, role and unit name, so each input changes the seed.
 */
#include "effects/Effect.h"
#include "effects/Registration.h"

#include <map>
#include <mutex>

namespace fennick::units
{
namespace
{
// Function-local statics are built on first use, so the registrations made from inside call_once
// always find the map and its lock ready.
std::map<std::string, detail::Factory>& registry()
{
    static std::map<std::string, detail::Factory> factories;
    return factories;
}

std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

void ensureRegistered()
{
    static std::once_flag once;
    std::call_once(once, detail::registerAll);
}

// 64-bit FNV-1a.
constexpr std::uint64_t fnvOffsetBasis = 0xCBF29CE484222325ull;
constexpr std::uint64_t fnvPrime = 0x100000001B3ull;

std::uint64_t hashBytes(std::uint64_t hash, std::string_view bytes)
{
    for (const auto byte : bytes)
    {
        hash ^= static_cast<unsigned char>(byte);
        hash *= fnvPrime;
    }
    return hash;
}
} // namespace

namespace detail
{
bool registerEffect(const char* name, Factory factory)
{
    const std::lock_guard<std::mutex> hold(registryLock());
    // operator[] creates or overwrites the entry, so a second registration under the same name
    // wins; the result is always true.
    registry()[name] = std::move(factory);
    return true;
}

void registerAll()
{
    register_SlopeGate();
    register_Decimator();
    register_DuskNoise();
    register_Cabinet();
}
} // namespace detail

std::uint64_t seedFor(std::string_view name, const SeedKey& key)
{
    // The zero separators keep the split between the strings significant: product "ab" with
    // role "c" is not product "a" with role "bc".
    constexpr std::string_view separator{"\0", 1};
    auto hash = hashBytes(fnvOffsetBasis, key.product);
    hash = hashBytes(hash, separator);
    hash = hashBytes(hash, key.role);
    hash = hashBytes(hash, separator);
    // The unit name is hashed last, so two units in the same product and role still get different
    // seeds.
    return hashBytes(hash, name);
}

std::unique_ptr<Effect> create(const std::string& name, const SeedKey& key)
{
    ensureRegistered();

    detail::Factory factory;
    {
        const std::lock_guard<std::mutex> hold(registryLock());
        const auto found = registry().find(name);
        // An unknown name gives an empty pointer rather than an error.
        if (found == registry().end())
            return {};
        // The factory is copied out, so it can still run after the lock is released.
        factory = found->second;
    }
    // Building a unit never holds the registry lock.
    return factory(seedFor(name, key));
}

std::vector<std::string> available()
{
    ensureRegistered();

    const std::lock_guard<std::mutex> hold(registryLock());
    std::vector<std::string> names;
    // The map keeps its keys sorted, so the names come back in alphabetical order.
    for (const auto& entry : registry())
        names.push_back(entry.first);
    return names;
}
} // namespace fennick::units
