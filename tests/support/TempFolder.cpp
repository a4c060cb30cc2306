#include "support/TempFolder.h"

namespace trillix::test
{
TempFolder::TempFolder()
    // A unique name: ctest runs test processes side by side, and a name picked by looking for a
    // free one can be picked by two of them at once.
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getChildFile("trillix-test-" + juce::Uuid().toString()))
{
    (void)folder.createDirectory();
}

TempFolder::~TempFolder()
{
    // Folders a test made read-only must become writable again to be removed.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findDirectories))
        (void)entry.getFile().setReadOnly(false, false);
    (void)folder.setReadOnly(false, false);
    (void)folder.deleteRecursively();
}

juce::File TempFolder::write(const juce::String& relativePath, const juce::String& text) const
{
    const auto target = file(relativePath);
    (void)target.getParentDirectory().createDirectory();
    (void)target.replaceWithText(text, false, false, "\n");
    return target;
}

juce::File TempFolder::write(const juce::String& relativePath, const juce::MemoryBlock& bytes) const
{
    const auto target = file(relativePath);
    (void)target.getParentDirectory().createDirectory();
    (void)target.replaceWithData(bytes.getData(), bytes.getSize());
    return target;
}
} // namespace trillix::test
