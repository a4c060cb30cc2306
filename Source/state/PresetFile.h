#pragma once

#include <ProductIdentity.h>
#include <juce_core/juce_core.h>

#include <memory>

// User preset files: where they live, how they are named, saving, checking and loading. Every
// failure comes back as one finished sentence that the editor shows to the user unchanged.
namespace TOVAPresetFile
{
inline constexpr const char* extension = TOVAProduct::presetExtension;
inline constexpr juce::int64 maximumBytes = 1024 * 1024;

struct Outcome
{
    bool ok = false;
    juce::String message; // empty on success
    juce::File file;      // the file worked on; for a save, after the extension was fixed
};

// What saving and loading need of the processor: its settings as a document to save, and
// applying a loaded one under the file's name.
class Holder
{
public:
    virtual ~Holder() = default;
    virtual std::unique_ptr<juce::XmlElement> userPresetXml() = 0;
    virtual bool loadUserPresetState(const juce::XmlElement& xml, const juce::String& name) = 0;
    virtual void setUserPresetName(const juce::String& name) = 0;
};

// Documents / maker / product key / "Presets"; not created.
juce::File defaultFolder();
// The same folder, created with its parents when missing (a failure is ignored here).
juce::File ensureDefaultFolder();

bool hasPresetExtension(const juce::File& file);
juce::File withExtension(const juce::File& file);
juce::String suggestedFileName(const juce::String& presetName);

Outcome save(Holder& processor, const juce::File& file);
// On success the parsed document is handed over through `document` when one is given.
Outcome check(const juce::File& file, std::unique_ptr<juce::XmlElement>* document = nullptr);
Outcome load(Holder& processor, const juce::File& file);
} // namespace TOVAPresetFile
