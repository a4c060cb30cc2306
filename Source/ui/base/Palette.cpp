/*
 * Keeps the one palette in a function-local static built on the first call; the twelve colours are
 * given in the order of the struct's fields.
 */
#include "ui/base/Palette.h"

namespace vaziv
{
const Palette& Palette::get()
{
    static const Palette palette{
        juce::Colour(0xFF000000u), juce::Colour(0xFF1B1B1Du), juce::Colour(0xFF2A2A2Eu),
        juce::Colour(0xFF2E2E33u), juce::Colour(0xFFF4F4F4u), juce::Colour(0xFFA9ABB0u),
        juce::Colour(0xFF000000u), juce::Colour(0xFF39E07Au), juce::Colour(0xFFFFB020u),
        juce::Colour(0xFF121214u), juce::Colour(0xFF34353Au), juce::Colour(0xFF2A2B30u),
    };
    return palette;
}
} // namespace vaziv
