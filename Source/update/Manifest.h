#pragma once

#include "update/Version.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace fennick::update
{
inline constexpr const char* manifestFormat = "fennick-update-manifest/1";

using PublicKey = std::array<std::uint8_t, 32>;

// Entries in the order the list wrote them, looked up by exact key.
template <typename Value>
class KeyedList
{
public:
    void add(const juce::String& key, Value value) { entries.emplace_back(key, std::move(value)); }

    const Value* find(const juce::String& key) const
    {
        for (const auto& entry : entries)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }

    bool empty() const { return entries.empty(); }
    size_t size() const { return entries.size(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::vector<std::pair<juce::String, Value>> entries;
};

// One download for one platform.
struct Installer
{
    juce::String url;
    juce::int64 size = 0;
    juce::String sha256;
    juce::String minOs;
};

// One product's newest release.
struct Release
{
    juce::String product, name, notes, page;
    Version version = *Version::parse("0");
    KeyedList<Installer> installers;
};

// A list whose signature verified and whose content passed every rule.
struct Manifest
{
    juce::String issued;
    juce::StringArray allowedHosts;
    KeyedList<Release> products;
};

enum class Refusal
{
    none = 0,
    notAList = 1,
    notSigned = 2,
    badSignature = 3,
    badContent = 4
};

struct Opened
{
    Refusal refusal = Refusal::none;
    juce::String message;
    Manifest manifest;

    bool accepted() const { return refusal == Refusal::none; }
};

// Reads a downloaded update list: the envelope, its Ed25519 signature against the key, then the
// content. The first rule that fails decides the refusal; nothing of a refused list is kept.
// allowLocal is passed on to urlAllowed for the installers' addresses.
Opened openManifest(const juce::String& text, const PublicKey& publicKey, bool allowLocal);

namespace core_detail
{
Opened refuse(Refusal code, const juce::String& message);

// Exactly 64 characters, each a digit or a lowercase letter a to f.
bool isHex64(const juce::String& text);
} // namespace core_detail
} // namespace fennick::update
