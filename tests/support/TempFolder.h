#pragma once

#include <juce_core/juce_core.h>

namespace trillix::test
{
// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const juce::File& path() const { return folder; }
    juce::File file(const juce::String& relativePath) const { return folder.getChildFile(relativePath); }

    // Writes the bytes or the text to a file in this folder and returns the file.
    juce::File write(const juce::String& relativePath, const juce::String& text) const;
    juce::File write(const juce::String& relativePath, const juce::MemoryBlock& bytes) const;

private:
    juce::File folder;
};
} // namespace trillix::test
