#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace fennick::update
{
// A release number of one to four parts, major first ("1.2", "2.0.1").
class Version
{
public:
    // Accepts surrounding white space and one leading "v" or "V"; every part is at most six
    // decimal digits, so no part can overflow.
    static std::optional<Version> parse(const juce::String& text);

    // -1, 0 or 1; missing trailing parts count as 0, so 1.2 equals 1.2.0.
    int compare(const Version& other) const;
    juce::String toString() const;

    const std::vector<int>& parts() const { return numbers; }

    bool operator<(const Version& other) const { return compare(other) < 0; }
    bool operator>(const Version& other) const { return compare(other) > 0; }
    bool operator==(const Version& other) const { return compare(other) == 0; }
    bool operator!=(const Version& other) const { return compare(other) != 0; }

private:
    explicit Version(std::vector<int> parts);

    std::vector<int> numbers;
};
} // namespace fennick::update
