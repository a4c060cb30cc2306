/*
 * Returns one shared Pearl colour set for any finish, built on first call.
 */
#include "ui/sparkkit/Inks.h"

namespace sparkkit
{
const Inks& Inks::get(Finish)
{
    static const Inks pearl{juce::Colour(0xFFF4F4F5u), juce::Colour(0xFFA7A9B0u), juce::Colour(0xFF6C6E76u)};
    return pearl;
}
} // namespace sparkkit
