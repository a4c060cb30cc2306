/*
 * Turns typeface handles into fonts. embeddedTypeface finds a font file among the compiled-in
 * resources by its original file name, Fonts::embedded builds the regular and bold pair from two
 * lookups, and Fonts::get picks one of the pair and passes it to fontFrom, which falls back to a
 * system font when the handle is empty.
 */
#include "ui/base/Fonts.h"

#include "TrillixFonts.h"

namespace vaziv
{
juce::Font fontFrom(const juce::Typeface::Ptr& typeface, bool bold, float height, float kerning)
{
    // The bold flag matters only on the fallback path; a real typeface keeps its own weight.
    juce::Font font = typeface != nullptr ? juce::Font(typeface).withHeight(height)
                                          : juce::Font(height, bold ? juce::Font::bold : juce::Font::plain);
    if (kerning != 0.0f)
        font.setExtraKerningFactor(kerning);
    return font;
}

juce::Typeface::Ptr embeddedTypeface(const char* fileName)
{
    for (int i = 0; i < TrillixFonts::namedResourceListSize; ++i)
    {
        const char* resource = TrillixFonts::namedResourceList[i];
        if (juce::String(TrillixFonts::getNamedResourceOriginalFilename(resource)) != fileName)
            continue;

        int size = 0;
        const char* data = TrillixFonts::getNamedResource(resource, size);
        if (data == nullptr || size <= 0)
            return {};
        return juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size));
    }
    return {};
}

juce::Font Fonts::get(bool isBold, float height, float kerning) const
{
    return fontFrom(isBold ? bold : regular, isBold, height, kerning);
}

Fonts Fonts::embedded()
{
    return {embeddedTypeface("DMSans-Regular.ttf"), embeddedTypeface("DMSans-Bold.ttf")};
}
} // namespace vaziv
