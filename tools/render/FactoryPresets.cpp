/*
 * Wraps the processor's program names so the renderer can list the factory presets, find one by
 * number or name, and name an output file after each. The names are copied once, when the object
 * is built, so later changes to the processor's programs are not seen.
 */
#include "FactoryPresets.h"

#include "RenderError.h"

namespace trillix::render
{
namespace
{
// Takes the text after the last " / ", so "Voice / Demo Scene" gives "Demo Scene"; a name without
// the separator comes back whole.
juce::String titleOf(const juce::String& name)
{
    return name.fromLastOccurrenceOf(" / ", false, false);
}
} // namespace

FactoryPresets::FactoryPresets(juce::AudioProcessor& processor)
{
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        names.add(processor.getProgramName(i));
}

int FactoryPresets::find(const juce::String& numberOrName) const
{
    const auto wanted = numberOrName.trim();
    if (wanted.containsOnly("0123456789") && wanted.isNotEmpty())
    {
        // Leading zeros are only padding ("007"); a number too long to be an index names none.
        const auto digits = wanted.trimCharactersAtStart("0");
        // At most six digits are parsed, so getIntValue cannot overflow; longer numbers become
        // size() and are refused. "007" gives 7, and "000" gives 0.
        const auto index = digits.isEmpty() ? 0 : digits.length() <= 6 ? digits.getIntValue() : size();
        if (index < size())
            return index;
        throw RenderError("There is no factory preset number " + wanted + "; they are numbered 0 to " +
                          juce::String(size() - 1) + ".");
    }

    // Full names are tried before titles, so a full-name match wins over a title match elsewhere;
    // among several matches the lowest index wins.
    for (int i = 0; i < size(); ++i)
        if (names[i].equalsIgnoreCase(wanted))
            return i;
    for (int i = 0; i < size(); ++i)
        if (titleOf(names[i]).equalsIgnoreCase(wanted))
            return i;
    throw RenderError("There is no factory preset called " + quoted(wanted) +
                      "; trillix-render --list-presets shows them all.");
}

juce::String FactoryPresets::listing() const
{
    juce::String text;
    for (int i = 0; i < size(); ++i)
        text << juce::String(i).paddedLeft(' ', 3) << "  " << names[i] << "\n";
    return text;
}

juce::String FactoryPresets::fileName(int index) const
{
    // Padded to the width of the largest index: with 12 presets, 3 becomes "03".
    const auto number = juce::String(index).paddedLeft('0', juce::String(size() - 1).length());
    return juce::File::createLegalFileName(number + " " + names[index].replace(" / ", " - ") + ".wav");
}
} // namespace trillix::render
