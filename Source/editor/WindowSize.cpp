#include "editor/WindowSize.h"

#include <ProductIdentity.h>
#include <cmath>

namespace windowsize
{
namespace
{
// Not-a-number and infinities are no size at all: they give the default.
float limited(float scale)
{
    return std::isfinite(scale) ? juce::jlimit(minimumScale, maximumScale, scale) : 1.0f;
}

std::unique_ptr<juce::PropertiesFile> open(const juce::String& name)
{
    return std::make_unique<juce::PropertiesFile>(file(name), options(name));
}
} // namespace

juce::PropertiesFile::Options options(const juce::String& name)
{
    juce::PropertiesFile::Options result;
    result.applicationName = name;
    result.filenameSuffix = ".settings";
    result.folderName = TOVAProduct::maker;
    result.osxLibrarySubFolder = "Application Support";
    result.storageFormat = juce::PropertiesFile::storeAsXML;
    result.millisecondsBeforeSaving = -1; // only an explicit save writes
    return result;
}

juce::File file(const juce::String& name)
{
#if JUCE_MAC
    return options(name).getDefaultFile();
#else
    // The framework's own default on Linux is a folder directly in the home folder; per-user
    // settings belong in the application-data folder (~/.config) instead.
    const auto& o = options(name);
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(o.folderName)
        .getChildFile(name + o.filenameSuffix);
#endif
}

float load(const juce::String& name)
{
    const auto settings = open(name);
    return limited(static_cast<float>(settings->getDoubleValue(scaleKey, 1.0)));
}

void save(const juce::String& name, float scale)
{
    const auto settings = open(name);
    settings->setValue(scaleKey, juce::String(static_cast<double>(limited(scale)), 4));
    settings->saveIfNeeded(); // a failure to write is not worth bothering the user with
}
} // namespace windowsize
