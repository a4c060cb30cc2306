/*
 * Writes each input to a preset file in a temporary folder owned by this instance. It requires the
 * preset reader's check and load calls to agree, and a refused file to leave the processor at its
 * defaults. An accepted preset must leave valid parameters and finite audio, save again, and load
 * into the second processor to the same values.
 */
#include "PresetFileTarget.h"

#include "ProcessorChecks.h"
#include "state/PresetFile.h"

namespace trillix::fuzz
{
PresetFileTarget::PresetFileTarget()
    // Unique per instance: test processes replaying inputs run side by side.
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getChildFile("trillix-fuzz-presets-" + juce::Uuid().toString()))
{
    folder.createDirectory();
    prepareForFuzzing(subject);
    prepareForFuzzing(replica);
    subject.getStateInformation(defaultState);
}

PresetFileTarget::~PresetFileTarget()
{
    folder.deleteRecursively();
}

std::optional<std::string> PresetFileTarget::run(const std::uint8_t* data, std::size_t size)
{
    const auto file = folder.getChildFile(juce::String("input") + TOVAPresetFile::extension);
    // An empty input is never written, so after the delete the file is absent and check and load
    // both see a missing file.
    file.deleteFile();
    if (size > 0 && !file.replaceWithData(data, size))
        return "the input could not be written to " + file.getFullPathName().toStdString();

    restore(subject, defaultState);
    restore(replica, defaultState);

    std::unique_ptr<juce::XmlElement> document;
    const auto checked = TOVAPresetFile::check(file, &document);
    if (checked.ok != (document != nullptr))
        return "check's verdict and the document it hands over disagree";
    if (checked.ok != checked.message.isEmpty())
        return "check's message does not match its verdict: \"" + checked.message.toStdString() + "\"";

    const auto loaded = TOVAPresetFile::load(subject, file);
    if (loaded.ok != checked.ok)
        return "load and check disagree: \"" + loaded.message.toStdString() + "\"";
    // Both processors were restored to the defaults just above, so equality with the replica shows
    // the refusal changed nothing.
    if (!loaded.ok)
        return checkSameParameters(replica, subject); // a refused preset changes nothing

    if (auto problem = checkParameters(subject))
        return problem;
    if (auto problem = checkProcessedAudio(subject))
        return problem;

    const auto saved = TOVAPresetFile::save(subject, folder.getChildFile("saved"));
    if (!saved.ok)
        return "a loaded preset could not be saved again: " + saved.message.toStdString();
    const auto reloaded = TOVAPresetFile::load(replica, saved.file);
    if (!reloaded.ok)
        return "a saved preset could not be loaded: " + reloaded.message.toStdString();
    return checkSameParameters(subject, replica);
}
} // namespace trillix::fuzz
