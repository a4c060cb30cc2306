/*
 * Parses, compares and prints dotted release numbers. parse rejects anything but digits with
 * single dots between parts, more than four parts, or a part over six digits; compare pads the
 * shorter number with zeros.
 */
#include "update/Version.h"

namespace fennick::update
{
namespace
{
constexpr int maxParts = 4;
constexpr int maxDigitsPerPart = 6;
} // namespace

Version::Version(std::vector<int> parts)
    : numbers(std::move(parts))
{
}

std::optional<Version> Version::parse(const juce::String& text)
{
    auto body = text.trim();
    // Only one prefix is stripped, so "vv1" fails the character check below.
    if (body.startsWithChar('v') || body.startsWithChar('V'))
        body = body.substring(1);

    // These checks rule out empty parts ("1..2", ".1", "1."), so every token below holds at least
    // one digit.
    if (body.isEmpty() || !body.containsOnly("0123456789.") || body.startsWithChar('.') ||
        body.endsWithChar('.') || body.contains(".."))
        return std::nullopt;

    const auto pieces = juce::StringArray::fromTokens(body, ".", "");
    if (pieces.size() > maxParts)
        return std::nullopt;

    std::vector<int> parts;
    for (const auto& piece : pieces)
    {
        if (piece.length() > maxDigitsPerPart)
            return std::nullopt;
        // Leading zeros vanish: "1.02" parses as 1.2 and prints back as "1.2".
        parts.push_back(piece.getIntValue());
    }
    return Version(std::move(parts));
}

int Version::compare(const Version& other) const
{
    const auto count = std::max(numbers.size(), other.numbers.size());
    for (size_t i = 0; i < count; ++i)
    {
        // A missing part reads as 0: 1.2 against 1.2.1 compares 0 with 1 at the third part and
        // returns −1.
        const auto mine = i < numbers.size() ? numbers[i] : 0;
        const auto theirs = i < other.numbers.size() ? other.numbers[i] : 0;
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }
    return 0;
}

juce::String Version::toString() const
{
    juce::StringArray parts;
    for (const auto number : numbers)
        parts.add(juce::String(number));
    return parts.joinIntoString(".");
}
} // namespace fennick::update
