/*
 * Picks the manual page to open: the first listed copy that exists as a file wins, else the web
 * address.
 */
#include "editor/ManualPage.h"

namespace manualpage
{
juce::Array<juce::File> installedCopies()
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    return {home.getChildFile(".local/share/doc/trillix/manual.html"),
            juce::File("/usr/local/share/doc/trillix/manual.html"),
            juce::File("/usr/share/doc/trillix/manual.html")};
}

juce::URL choose(const juce::String& webAddress, const juce::Array<juce::File>& copies)
{
    // Checked in list order; an empty list goes straight to the web address.
    for (const auto& copy : copies)
        if (copy.existsAsFile())
            return juce::URL(copy);
    return juce::URL(webAddress);
}
} // namespace manualpage
