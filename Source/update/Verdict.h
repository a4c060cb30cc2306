#pragma once

#include "update/Manifest.h"

namespace fennick::update
{
enum class VerdictKind
{
    upToDate = 0,
    updateAvailable = 1,
    notListed = 2,
    noInstallerForPlatform = 3,
    systemTooOld = 4
};

// What a verified list means for this build.
struct Verdict
{
    VerdictKind kind = VerdictKind::notListed;

    // The listed release (when the product is listed).
    juce::String name, notes, page;
    std::optional<Version> version;
    KeyedList<Installer> installers;

    // The installer for this platform (when there is one).
    Installer installer;

    Version current = *Version::parse("0");
};

Verdict evaluate(const Manifest& manifest, const juce::String& productKey, const Version& current,
                 const juce::String& platformKey, const std::optional<Version>& osVersion);

// The running system's version: the last word of its name that begins with a digit.
std::optional<Version> thisOsVersion();

// The same rule for any system name, so it can be checked against names of other systems.
std::optional<Version> osVersionFromName(const juce::String& systemName);
} // namespace fennick::update
