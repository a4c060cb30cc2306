/*
 * Helpers behind the preset menu and the PREVIOUS and NEXT keys. They list the user preset files
 * in a folder, choose the factory program a step reaches, and name the current settings.
 */
#include "editor/PresetBrowsing.h"

#include "PluginProcessor.h"
#include "state/PresetFile.h"

namespace presetbrowsing
{
juce::Array<juce::File> userPresetFiles(const juce::File& folder)
{
    auto files =
        folder.findChildFiles(juce::File::findFiles, false, juce::String("*") + TOVAPresetFile::extension,
                              juce::File::FollowSymlinks::noCycles);
    // Natural comparison, so "Pad 2" comes before "Pad 10".
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b)
              { return a.getFileName().compareNatural(b.getFileName(), false) < 0; });
    return files;
}

int steppedProgram(const std::vector<int>& menuOrder, int currentProgram, bool userPresetLoaded, int delta)
{
    const int n = static_cast<int>(menuOrder.size());
    if (n == 0)
        return -1;
    if (userPresetLoaded)
        return delta < 1 ? menuOrder.back() : menuOrder.front();

    const auto found = std::find(menuOrder.begin(), menuOrder.end(), currentProgram);
    // A current program missing from the menu order counts as the first entry.
    const int position = found == menuOrder.end() ? 0 : static_cast<int>(found - menuOrder.begin());
    // The second modulo keeps negative steps in range: with n = 5, position 0 and delta -1, (-1 %
    // 5 + 5) % 5 = 4.
    const int next = ((position + delta) % n + n) % n;
    return menuOrder[static_cast<size_t>(next)];
}

juce::String currentPresetName(TOVAProcessor& processor)
{
    const auto user = processor.getUserPresetName();
    return user.isNotEmpty() ? user : processor.getProgramName(processor.getCurrentProgram());
}

juce::String titleWithoutCategory(const juce::String& fullName)
{
    // Only the first " / " is cut, so "A / B / C" gives "B / C".
    return fullName.contains(" / ") ? fullName.fromFirstOccurrenceOf(" / ", false, false) : fullName;
}
} // namespace presetbrowsing
