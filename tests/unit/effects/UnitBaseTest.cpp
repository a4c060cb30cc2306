/*
 * Checks the plug-in style surface shared by the effect units: the text and number queries a host
 * makes (name, product, vendor, version, category, sample rate, capability answers), the
 * 24-character limit on program names, and the chunk that carries every parameter as a float and
 * restores it clamped to 0..1. Each test builds its units directly, with no engine around them.
 */
#include "effects/Cabinet.h"
#include "effects/Decimator.h"
#include "effects/DuskNoise.h"
#include "effects/SlopeGate.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
using namespace fennick::units;

// Reads up to the first null, so every buffer passed in must hold a terminator; the buffers are
// zero-filled for that reason.
std::string text(char* buffer)
{
    return buffer;
}

TEST(UnitBase, DescribesItselfLikeAPlugIn)
{
    fx_DuskNoise::DuskNoise unit;
    std::array<char, 64> buffer{};
    EXPECT_TRUE(unit.getEffectName(buffer.data()));
    EXPECT_EQ(text(buffer.data()), "DuskNoise");
    EXPECT_TRUE(unit.getProductString(buffer.data()));
    EXPECT_EQ(text(buffer.data()), "Fennick DuskNoise");
    EXPECT_TRUE(unit.getVendorString(buffer.data()));
    EXPECT_EQ(text(buffer.data()), "Fennick");
    EXPECT_EQ(unit.getVendorVersion(), 1000);
    EXPECT_EQ(unit.getPlugCategory(), 1);
    EXPECT_EQ(unit.getSampleRate(), 44100.0f);

    // Filling with 'x' first means an empty string can only come from the call writing a
    // terminator, not from the zeros left by the initialiser.
    buffer.fill('x');
    unit.getParameterLabel(0, buffer.data());
    EXPECT_EQ(text(buffer.data()), "");

    // Only the three listed capabilities answer 1; anything else, the empty string included,
    // answers -1.
    for (const auto& [capability, answer] : std::vector<std::pair<std::string, int>>{
             {"plugAsChannelInsert", 1}, {"plugAsSend", 1}, {"x2in2out", 1}, {"x1in1out", -1}, {"", -1}})
        EXPECT_EQ(unit.canDo(std::string(capability).data()), answer) << capability;
}

TEST(UnitBase, ProgramNameKeepsAtMost24Characters)
{
    fx_SlopeGate::SlopeGate unit;
    std::array<char, 64> buffer{};
    unit.getProgramName(buffer.data());
    EXPECT_EQ(text(buffer.data()), "Default");

    std::string longName = "A very long program name that goes on";
    unit.setProgramName(longName.data());
    unit.getProgramName(buffer.data());
    EXPECT_EQ(text(buffer.data()), longName.substr(0, 24));
}

TEST(UnitBase, ChunkCarriesTheParametersAndRestoresThemClamped)
{
    fx_Cabinet::Cabinet source;
    source.setParameter(0, 0.75f);
    source.setParameter(5, 0.9f);
    void* data = nullptr;
    // The size is in bytes: 6 parameters times 4 bytes per float gives 24.
    ASSERT_EQ(source.getChunk(&data, false), 6 * 4);
    const auto* values = static_cast<const float*>(data);
    EXPECT_EQ(values[0], 0.75f);
    EXPECT_EQ(values[1], 0.66f); // default Drive
    EXPECT_EQ(values[5], 0.9f);

    fx_Cabinet::Cabinet target;
    // 1.5 is expected back as 1.0 and -0.5 as 0.0; the in-range values pass unchanged.
    std::array<float, 6> stored{1.5f, -0.5f, 0.25f, 0.5f, 0.75f, 1.0f};
    target.setChunk(stored.data(), 6 * 4, false);
    for (const auto& [index, value] : std::vector<std::pair<int, float>>{
             {0, 1.0f}, {1, 0.0f}, {2, 0.25f}, {3, 0.5f}, {4, 0.75f}, {5, 1.0f}})
        EXPECT_EQ(target.getParameter(index), value) << index;

    // A block shorter than the parameters only sets the ones it holds.
    fx_Decimator::Decimator shortOne;
    const float single = 0.2f;
    // A 4-byte block holds one float, so only parameter 0 is set.
    shortOne.setChunk(const_cast<float*>(&single), 4, false);
    EXPECT_EQ(shortOne.getParameter(0), 0.2f);
    // Parameter 1 keeps 1.0, untouched by the short block.
    EXPECT_EQ(shortOne.getParameter(1), 1.0f);
}
} // namespace
