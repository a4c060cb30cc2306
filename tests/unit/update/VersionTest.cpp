/*
 * Pins down Version::parse, Version::compare and osVersionFromName with tables of inputs and
 * expected results. Each parsed version is compared through toString, so the tests also fix how a
 * version prints.
 */
#include "update/Version.h"
#include "update/Verdict.h"

#include <gtest/gtest.h>

namespace fennick::update
{
namespace
{
TEST(UpdateVersion, ReadsOnlyPlainReleaseNumbers)
{
    const struct
    {
        const char* text;
        const char* readsAs; // nullptr: not a version
    } cases[] = {
        {"1.2", "1.2"},         {"v1.2", "1.2"},      {"V1.2", "1.2"},        {"  1.2 \t", "1.2"},
        {"1.2.3.4", "1.2.3.4"}, {"007.10", "7.10"},   {"999999", "999999"},   {"0", "0"},
        {"1.2.3.4.5", nullptr}, {"1..2", nullptr},    {".1", nullptr},        {"1.", nullptr},
        {"1.2a", nullptr},      {"1234567", nullptr}, {"1.1234567", nullptr}, {"", nullptr},
        {"v", nullptr},         {"vv1", nullptr},     {"-1.2", nullptr},      {"1 .2", nullptr},
        {"+1", nullptr},
    };
    for (const auto& c : cases)
    {
        const auto version = Version::parse(c.text);
        // A null expectation means parsing must fail. Otherwise the printed form must match, and a
        // failed parse prints "(none)" so the mismatch shows in the message.
        if (c.readsAs == nullptr)
            EXPECT_FALSE(version.has_value()) << c.text;
        else
            EXPECT_EQ(version ? version->toString() : juce::String("(none)"), juce::String(c.readsAs))
                << c.text;
    }
}

TEST(UpdateVersion, ComparesNumbersNotTextWithMissingPartsAsZero)
{
    const struct
    {
        const char *left, *right;
        int expected;
    } cases[] = {
        {"1.2", "1.2.0", 0}, {"1.2", "1.10", -1}, {"1.10", "1.9", 1},     {"2", "1.99.99.99", 1},
        {"1.0.0.1", "1", 1}, {"0.9", "1", -1},    {"v3.1", "3.1.0.0", 0},
    };
    for (const auto& c : cases)
    {
        const auto left = Version::parse(c.left);
        const auto right = Version::parse(c.right);
        ASSERT_TRUE(left && right) << c.left << " " << c.right;
        EXPECT_EQ(left->compare(*right), c.expected) << c.left << " vs " << c.right;
        // Running each pair both ways checks that compare is antisymmetric, with the sign flipped
        // and zero kept.
        EXPECT_EQ(right->compare(*left), -c.expected) << c.right << " vs " << c.left;
    }
}

TEST(UpdateVersion, SystemVersionIsTheLastWordStartingWithADigit)
{
    const struct
    {
        const char* systemName;
        const char* expected; // nullptr: unknown
    } cases[] = {
        {"Mac OSX 13.4", "13.4"},
        {"macOS 14.1.2", "14.1.2"},
        {"Windows 10 Pro 22H2", nullptr}, // the last digit word does not read as a version
        {"Linux", nullptr},
        {"", nullptr},
        {"Some OS 10.15 build", "10.15"},
    };
    for (const auto& c : cases)
    {
        const auto version = osVersionFromName(c.systemName);
        if (c.expected == nullptr)
            EXPECT_FALSE(version.has_value()) << c.systemName;
        else
            EXPECT_EQ(version ? version->toString() : juce::String("(none)"), juce::String(c.expected))
                << c.systemName;
    }
}
} // namespace
} // namespace fennick::update
