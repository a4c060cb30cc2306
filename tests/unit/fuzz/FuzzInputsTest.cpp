#include "targets/FuzzTarget.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Every seed of every fuzz target, and every input a fuzzer once failed on, runs through the
// same code as in the fuzzer, so a fixed failure stays fixed in every build.
namespace
{
using trillix::fuzz::allFuzzTargets;
using trillix::fuzz::createFuzzTarget;

const juce::File fuzzData{TRILLIX_FUZZ_DATA_DIR};

juce::Array<juce::File> filesIn(const juce::File& folder)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false);
    files.sort();
    return files;
}

class FuzzInputs : public testing::TestWithParam<std::string>
{
};

TEST_P(FuzzInputs, SeedsAndPastFailuresAreHandled)
{
    const auto name = GetParam();
    auto target = createFuzzTarget(name);
    ASSERT_NE(target, nullptr);

    const auto seeds = filesIn(fuzzData.getChildFile("corpus").getChildFile(name));
    EXPECT_FALSE(seeds.isEmpty()) << "no seed corpus for " << name;

    auto inputs = seeds;
    inputs.addArray(filesIn(fuzzData.getChildFile("regressions").getChildFile(name)));
    for (const auto& file : inputs)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes)) << file.getFullPathName();
        const auto problem = target->run(static_cast<const std::uint8_t*>(bytes.getData()), bytes.getSize());
        EXPECT_FALSE(problem.has_value()) << file.getFullPathName() << ": " << problem.value_or("");
    }
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const auto& target : allFuzzTargets())
        names.emplace_back(target.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(targetNames()),
                         [](const testing::TestParamInfo<std::string>& target) { return target.param; });

// The fuzzer executables are made from the corpus folders; each needs a target and vice versa.
TEST(FuzzInputs, EveryCorpusFolderHasATarget)
{
    for (const auto& folder :
         fuzzData.getChildFile("corpus").findChildFiles(juce::File::findDirectories, false))
        EXPECT_NE(createFuzzTarget(folder.getFileName().toStdString()), nullptr) << folder.getFileName();
}
} // namespace
