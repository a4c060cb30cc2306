/*
 * Builds fonts for kit widgets by picking the bold or regular typeface handle and passing it, with
 * height and kerning, to the shared vaziv font helper.
 */
#include "ui/sparkkit/KitFonts.h"

#include "ui/vaziv/Fonts.h"

namespace sparkkit
{
juce::Font KitFonts::get(bool isBold, float height, float kerning) const
{
    return vaziv::fontFrom(isBold ? bold : regular, isBold, height, kerning);
}

KitFonts KitFonts::embedded()
{
    return {vaziv::embeddedTypeface("DMSans-Regular.ttf"), vaziv::embeddedTypeface("DMSans-Bold.ttf")};
}
} // namespace sparkkit
