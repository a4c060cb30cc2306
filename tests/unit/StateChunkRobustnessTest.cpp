#include "support/ProcessorHarness.h"
#include "support/StateChunks.h"

#include <gtest/gtest.h>

// What a damaged or hostile state chunk must not do to a running processor.
namespace
{
using trillix::test::ProcessorHarness;
using trillix::test::stateChunk;

void restore(ProcessorHarness& harness, const juce::MemoryBlock& chunk)
{
    harness.processor().setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}

float hostValue(ProcessorHarness& harness, const char* id)
{
    return harness.processor().getParameters().getParameter(id)->getValue();
}

// A chunk nested far deeper than any state would exhaust the stack of the host's thread in
// the framework's recursive parser; it is ignored, and the settings stay as they were.
TEST(StateChunkRobustness, DeeplyNestedChunkLeavesTheSettingsAlone)
{
    ProcessorHarness harness;
    harness.set("chip", 0.75f);
    restore(harness, stateChunk(trillix::test::nestedDocument(200000)));
    EXPECT_FLOAT_EQ(hostValue(harness, "chip"), 0.75f);
}

// A stored value that is not a finite number restores the parameter's default, while the
// other values in the same chunk are restored as usual.
TEST(StateChunkRobustness, NonFiniteValuesRestoreTheDefault)
{
    for (const auto* stored : {"nan", "-nan", "NaN", "inf", "-inf", "1e39"})
    {
        ProcessorHarness harness;
        harness.set("input", 6.0f);
        harness.set("chip", 0.1f);
        restore(harness, stateChunk(std::string("<Tovalin><PARAM id=\"input\" value=\"") + stored +
                                    "\"/><PARAM id=\"chip\" value=\"0.9\"/></Tovalin>"));

        auto* input = harness.processor().getParameters().getParameter("input");
        EXPECT_FLOAT_EQ(input->getValue(), input->getDefaultValue()) << stored;
        EXPECT_FLOAT_EQ(harness.processor().getParameters().getRawParameterValue("input")->load(), 0.0f)
            << stored;
        EXPECT_FLOAT_EQ(hostValue(harness, "chip"), 0.9f) << stored;
    }
}
} // namespace
