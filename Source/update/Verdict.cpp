/*
 * Decides what a verified manifest means for this product and build, and reads the system's
 * version from its name. evaluate copies the release's details whenever the product is listed,
 * then settles the kind in order: notListed when absent, upToDate unless the listed version is
 * strictly newer, noInstallerForPlatform, systemTooOld, else updateAvailable.
 */
#include "update/Verdict.h"

namespace fennick::update
{
Verdict evaluate(const Manifest& manifest, const juce::String& productKey, const Version& current,
                 const juce::String& platformKey, const std::optional<Version>& osVersion)
{
    Verdict verdict;
    verdict.current = current;

    const auto* release = manifest.products.find(productKey);
    if (release == nullptr)
        return verdict;

    verdict.name = release->name;
    verdict.notes = release->notes;
    verdict.page = release->page;
    verdict.version = release->version;
    verdict.installers = release->installers;
    // Written as not-greater, so an equal version such as 1.2 against 1.2.0 counts as up to date.
    if (!(release->version > current))
    {
        verdict.kind = VerdictKind::upToDate;
        return verdict;
    }

    const auto* installer = release->installers.find(platformKey);
    if (installer == nullptr)
    {
        verdict.kind = VerdictKind::noInstallerForPlatform;
        return verdict;
    }

    verdict.installer = *installer;
    // An empty or unparsable minOs, or an unknown system version, sets no limit: systemTooOld
    // needs both, e.g. minimum 10.15 with system 10.14.
    const auto minimum = installer->minOs.isNotEmpty() ? Version::parse(installer->minOs) : std::nullopt;
    verdict.kind = osVersion && minimum && *osVersion < *minimum ? VerdictKind::systemTooOld
                                                                 : VerdictKind::updateAvailable;
    return verdict;
}

std::optional<Version> osVersionFromName(const juce::String& systemName)
{
    const auto words = juce::StringArray::fromTokens(systemName, " ", "");
    // Scans from the last word, so in "System 12 build 3.1" it takes "3.1"; a digit-led word that
    // fails to parse, like "10.0-rc", gives nullopt without looking further.
    for (int i = words.size(); --i >= 0;)
        if (juce::CharacterFunctions::isDigit(words[i][0]))
            return Version::parse(words[i]);
    return std::nullopt;
}

std::optional<Version> thisOsVersion()
{
    return osVersionFromName(juce::SystemStats::getOperatingSystemName());
}
} // namespace fennick::update
