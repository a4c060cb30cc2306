/*
 * Renders the full editor at 100 % and 200 % and compares each snapshot with a stored PNG, using
 * the same tolerances as the widget sheets. Setting TRILLIX_REGENERATE_GOLDEN rewrites the
 * reference and skips the comparison. On a mismatch, the render and a difference map are written
 * to the failure folder before the assertions run.
 */
#include "ImageDifference.h"

#include "editor/VazivEditor.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The whole editor as it opens (factory "Init", slot A, silence), at 100 % and 200 %. The same
// tolerance as the widget sheets: anti-aliasing noise passes, any changed drawing fails.
constexpr int noiseLevel = 2;
constexpr int largestAllowed = 16;
constexpr double differingShareAllowed = 0.0001;

juce::Image renderEditor(float scale)
{
    // The home scope, harness and editor live only for this call; the snapshot is taken before
    // they are destroyed.
    trillix::test::ScopedHome home;
    trillix::test::ProcessorHarness harness;
    harness.prepare(48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor(harness.processor().createEditor());
    auto& view = dynamic_cast<VazivEditor&>(*editor);
    view.setScale(scale);
    view.refreshAll();
    // The snapshot is taken at scale factor 1, so its pixel size comes from the editor's bounds
    // after setScale.
    return view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
}

void writePng(const juce::Image& image, const juce::File& file)
{
    (void)file.getParentDirectory().createDirectory();
    (void)file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

class EditorGolden : public testing::TestWithParam<int>
{
};

TEST_P(EditorGolden, MatchesTheReference)
{
    const int percent = GetParam();
    const auto fileName = "editor-" + juce::String(percent) + ".png";
    const auto referenceFile = juce::File(TRILLIX_GOLDEN_DIR).getChildFile(fileName);
    const auto actual = renderEditor(static_cast<float>(percent) / 100.0f);
    // The expected size is 960 by 600 scaled by the percentage, e.g. 1920 by 1200 at 200 %.
    ASSERT_EQ(actual.getWidth(), 960 * percent / 100);
    ASSERT_EQ(actual.getHeight(), 600 * percent / 100);

    if (std::getenv("TRILLIX_REGENERATE_GOLDEN") != nullptr)
    {
        writePng(actual, referenceFile);
        GTEST_SKIP() << "wrote " << referenceFile.getFullPathName();
    }
    ASSERT_TRUE(referenceFile.existsAsFile())
        << fileName << " has no reference yet: run scripts/regenerate-golden.sh and look at the new images";

    const auto reference = juce::ImageFileFormat::loadFrom(referenceFile);
    const auto difference = trillix::test::compareImages(actual, reference, noiseLevel);
    const bool matches = difference.sameSize && difference.largest <= largestAllowed &&
                         difference.differingShare <= differingShareAllowed;
    // Renders are saved before the assertions because the first failed ASSERT returns from the
    // test.
    if (!matches)
    {
        const juce::File failures(TRILLIX_GOLDEN_FAILURE_DIR);
        writePng(actual, failures.getChildFile("actual-" + fileName));
        if (difference.map.isValid())
            writePng(difference.map, failures.getChildFile("difference-" + fileName));
    }
    ASSERT_TRUE(difference.sameSize);
    EXPECT_LE(difference.largest, largestAllowed)
        << fileName << " (renders kept in " TRILLIX_GOLDEN_FAILURE_DIR ")";
    EXPECT_LE(difference.differingShare, differingShareAllowed)
        << fileName << " (renders kept in " TRILLIX_GOLDEN_FAILURE_DIR ")";
}

std::string scaleName(const testing::TestParamInfo<int>& scale)
{
    // Names the instances At100 and At200.
    return "At" + std::to_string(scale.param);
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorGolden, testing::Values(100, 200), scaleName);
} // namespace
