/*
 * Unit tests pin the parameter layout the host sees and the text each parameter shows and accepts.
 * Each test builds a ProcessorHarness or calls the static TOVAParams text helpers directly, then
 * checks fixed value-to-text tables. A change to a label, a rounding rule or a threshold therefore
 * fails here.
 */
#include "state/Parameters.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
using trillix::test::ProcessorHarness;

TEST(Parameters, HostSeesTenParametersInOrder)
{
    ProcessorHarness harness;
    // getParameters() returns the parameter tree; its processor member's getParameters() gives the
    // flat list in the order the host enumerates them.
    const auto& params = harness.processor().getParameters().processor.getParameters();
    // Display names follow the same order as TOVAParams::allIds, so index i of both lists
    // describes one parameter.
    const std::vector<std::string> expectedNames{"Chip", "Crunch", "Echo",   "Octave", "Type",
                                                 "Mix",  "Input",  "Output", "Bypass", "Live"};
    ASSERT_EQ(params.size(), 10);
    for (int i = 0; i < params.size(); ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(params[i]);
        ASSERT_NE(withId, nullptr);
        EXPECT_EQ(withId->getParameterID().toStdString(), TOVAParams::allIds[static_cast<size_t>(i)]);
        // getName(100) allows up to 100 characters, so no name here is shortened.
        EXPECT_EQ(withId->getName(100).toStdString(), expectedNames[static_cast<size_t>(i)]);
        EXPECT_EQ(withId->getVersionHint(), 1);
    }
}

TEST(Parameters, DefaultsAndTextForms)
{
    ProcessorHarness harness;
    auto& tree = harness.processor().getParameters();
    struct Case
    {
        const char* id;
        const char* defaultText;
    };
    // Defaults are checked through their text form, which pins both the default value and its
    // formatting.
    for (const auto& c :
         {Case{"chip", "50 %"}, Case{"crunch", "50 %"}, Case{"echo", "20 %"}, Case{"octave", "0"},
          Case{"type", "Home 8-bit"}, Case{"mix", "100 %"}, Case{"input", "0.0 dB"}, Case{"output", "0.0 dB"},
          Case{"bypass", "Off"}, Case{"live", "Off"}})
    {
        auto* parameter = tree.getParameter(c.id);
        EXPECT_EQ(parameter->getCurrentValueAsText().toStdString(), c.defaultText) << c.id;
    }
}

TEST(Parameters, PercentText)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Percentages round to whole numbers: 0.994 gives 99 and 0.996 gives 100. An exact half such
    // as 0.125 (12.5) is expected to give 12, while 0.135 gives 14.
    for (const auto& c : {Case{0.5f, "50 %"}, Case{0.2f, "20 %"}, Case{0.994f, "99 %"}, Case{0.996f, "100 %"},
                          Case{0.0f, "0 %"}, Case{0.125f, "12 %"}, Case{0.135f, "14 %"}})
        EXPECT_EQ(TOVAParams::percentText(c.value).toStdString(), c.text) << c.value;

    ProcessorHarness harness;
    auto* chip = harness.processor().getParameters().getParameter("chip");
    EXPECT_FLOAT_EQ(chip->getValueForText("50"), 0.5f);
    EXPECT_FLOAT_EQ(chip->getValueForText("50 %"), 0.5f);
    // Text without a percent sign is still read as a percentage, so "0.5" means 0.5 % and gives
    // 0.005.
    EXPECT_FLOAT_EQ(chip->getValueForText("0.5"), 0.005f); // typed as a percentage
}

TEST(Parameters, DecibelText)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Decibel text has one decimal and a plus sign above zero. -12.25 shows as -12.3, and values
    // near zero such as -0.04 show as 0.0 dB with no sign.
    for (const auto& c :
         {Case{0.0f, "0.0 dB"}, Case{3.0f, "+3.0 dB"}, Case{-12.25f, "-12.3 dB"}, Case{1.5f, "+1.5 dB"},
          Case{-24.0f, "-24.0 dB"}, Case{-0.04f, "0.0 dB"}, Case{0.04f, "0.0 dB"}, Case{24.0f, "+24.0 dB"}})
        EXPECT_EQ(TOVAParams::decibelText(c.value).toStdString(), c.text) << c.value;

    ProcessorHarness harness;
    auto* input = harness.processor().getParameters().getParameter("input");
    // getValueForText returns a normalised value, so convertFrom0to1 maps it back to decibels; the
    // unit and the plus sign are both optional.
    EXPECT_FLOAT_EQ(input->convertFrom0to1(input->getValueForText("-6 dB")), -6.0f);
    EXPECT_FLOAT_EQ(input->convertFrom0to1(input->getValueForText("+3.5")), 3.5f);
}

TEST(Parameters, ChipNames)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Labels switch at thresholds: up to 0.005 is SOURCE ONLY, 0.4 to 0.6 inclusive is HALF AND
    // HALF, just above 0.6 is CHIP VOICE, and 0.995 up is CHIP ONLY.
    for (const auto& c : {Case{0.0f, "SOURCE ONLY"}, Case{0.003f, "SOURCE ONLY"}, Case{0.005f, "SOURCE ONLY"},
                          Case{0.2f, "CRUSHED"}, Case{0.4f, "HALF AND HALF"}, Case{0.6f, "HALF AND HALF"},
                          Case{0.6001f, "CHIP VOICE"}, Case{0.995f, "CHIP ONLY"}, Case{1.0f, "CHIP ONLY"}})
        EXPECT_EQ(TOVAParams::chipName(c.value).toStdString(), c.text) << c.value;
}

TEST(Parameters, CrunchNames)
{
    struct Case
    {
        float value;
        int type;
        const char* text;
    };
    // The label depends on the type. With type 0, crunch 1.0 gives 4 BIT / 8.0 KHZ and 0.5 gives
    // 16 KHZ, while type 2 keeps 32 KHZ. Type 7 reads like type 2, type -3 like type 0, and a
    // negative crunch like zero.
    for (const auto& c : {Case{0.5f, 1, "5 BIT / 11 KHZ"}, Case{1.0f, 0, "4 BIT / 8.0 KHZ"},
                          Case{0.85f, 0, "4 BIT / 9.8 KHZ"}, Case{0.0f, 0, "12 BIT / 32 KHZ"},
                          Case{0.0f, 2, "12 BIT / 32 KHZ"}, Case{0.5f, 0, "4 BIT / 16 KHZ"},
                          Case{0.5f, 2, "8 BIT / 32 KHZ"}, Case{0.5f, 7, "8 BIT / 32 KHZ"},
                          Case{-1.0f, 1, "12 BIT / 32 KHZ"}, Case{0.5f, -3, "4 BIT / 16 KHZ"}})
        EXPECT_EQ(TOVAParams::crunchName(c.value, c.type).toStdString(), c.text) << c.value << " " << c.type;
}

TEST(Parameters, EchoNames)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Below 0.0006 reads OFF. From there the label is a whole decibel level, rising from -37 DB to
    // -5 DB at 1.0; negative amounts read OFF.
    for (const auto& c : {Case{0.0f, "OFF"}, Case{0.0005f, "OFF"}, Case{0.0006f, "-37 DB"},
                          Case{0.2f, "-12 DB"}, Case{0.5f, "-8 DB"}, Case{1.0f, "-5 DB"}, Case{-1.0f, "OFF"}})
        EXPECT_EQ(TOVAParams::echoName(c.value).toStdString(), c.text) << c.value;
}
} // namespace
