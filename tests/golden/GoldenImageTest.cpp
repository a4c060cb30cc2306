/*
 * Checks every gallery sheet at every gallery scale against its reference PNG, with one
 * parameterised test per pair. It also checks that the comparison itself detects a single changed
 * pixel. Mismatching renders and their difference maps go to the failure folder for inspection.
 * References must already exist; this test never writes them.
 */
#include "ImageDifference.h"

#include "framework/SheetRegistry.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The renders are deterministic on one platform; the tolerance only absorbs anti-aliasing
// noise of another compiler or optimiser. A channel that moves by more than 2 levels counts as
// a differing pixel; more than 0.01 % differing pixels, or any channel off by more than 16
// levels, fails. A changed colour, width, position, font or text of any drawn element exceeds
// one of the two.
constexpr int noiseLevel = 2;
constexpr int largestAllowed = 16;
constexpr double differingShareAllowed = 0.0001;

// One test parameter: a sheet name and the scale to render it at. PrintTo lets gtest show it by
// its file name.
struct Render
{
    juce::String sheet;
    float scale;
};

void PrintTo(const Render& render, std::ostream* out)
{
    *out << gallery::sheetFileName(render.sheet, render.scale);
}

// Pairs every sheet with every scale, e.g. 3 sheets and 2 scales give 6 tests.
std::vector<Render> everyRender()
{
    std::vector<Render> renders;
    for (const auto& sheet : gallery::allSheets())
        for (const float scale : gallery::galleryScales())
            renders.push_back({sheet.name, scale});
    return renders;
}

class GoldenImage : public testing::TestWithParam<Render>
{
};

void keepForInspection(const juce::Image& image, const juce::String& fileName)
{
    const juce::File folder(TRILLIX_GOLDEN_FAILURE_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile(fileName);
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

TEST_P(GoldenImage, MatchesTheReference)
{
    const auto& sheetName = GetParam().sheet;
    const float scale = GetParam().scale;
    const auto fileName = gallery::sheetFileName(sheetName, scale);
    const auto referenceFile = juce::File(TRILLIX_GOLDEN_DIR).getChildFile(fileName);
    ASSERT_TRUE(referenceFile.existsAsFile())
        << fileName << " has no reference yet: run scripts/regenerate-golden.sh and look at the new images";

    // The sheet is looked up again by name because the parameter holds only the name.
    const auto sheets = gallery::allSheets();
    const auto sheet =
        std::find_if(sheets.begin(), sheets.end(), [&](const auto& s) { return s.name == sheetName; });
    const auto actual = sheet->render(scale);
    const auto reference = juce::ImageFileFormat::loadFrom(referenceFile);
    const auto difference = trillix::test::compareImages(actual, reference, noiseLevel);

    // Passes only when the sizes match and both limits hold: the largest channel difference is at
    // most 16, and at most 0.0001 of pixels (1 in 10000) exceed the noise level.
    const bool matches = difference.sameSize && difference.largest <= largestAllowed &&
                         difference.differingShare <= differingShareAllowed;
    if (!matches)
    {
        keepForInspection(actual, "actual-" + fileName);
        if (difference.map.isValid())
            keepForInspection(difference.map, "difference-" + fileName);
    }
    ASSERT_TRUE(difference.sameSize) << fileName << ": rendered " << actual.getWidth() << " x "
                                     << actual.getHeight() << ", reference " << reference.getWidth() << " x "
                                     << reference.getHeight();
    EXPECT_LE(difference.largest, largestAllowed)
        << fileName << " (renders kept in " TRILLIX_GOLDEN_FAILURE_DIR ")";
    EXPECT_LE(difference.differingShare, differingShareAllowed)
        << fileName << " (renders kept in " TRILLIX_GOLDEN_FAILURE_DIR ")";
}

std::string renderName(const testing::TestParamInfo<Render>& info)
{
    // gtest names allow only letters, digits and underscores, so the extension is dropped and
    // dashes and dots become underscores.
    return gallery::sheetFileName(info.param.sheet, info.param.scale)
        .upToLastOccurrenceOf(".png", false, false)
        .replaceCharacters("-.", "__")
        .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sheets, GoldenImage, testing::ValuesIn(everyRender()), renderName);

// The comparison itself must see a one-pixel change of a single colour.
TEST(ImageDifference, FindsASinglePixelChange)
{
    juce::Image a(juce::Image::ARGB, 100, 100, true);
    a.clear(a.getBounds(), juce::Colours::black);
    auto b = a.createCopy();
    // Blue moves by 0x20, well over the noise level, and one pixel of a 100 by 100 image is
    // exactly 1/10000 of it.
    b.setPixelAt(10, 10, juce::Colour(0xFF000020u));
    const auto difference = trillix::test::compareImages(a, b, noiseLevel);
    EXPECT_TRUE(difference.sameSize);
    EXPECT_EQ(difference.largest, 0x20);
    EXPECT_DOUBLE_EQ(difference.differingShare, 1.0 / 10000.0);
    // A rescaled copy has different bounds, so the comparison must report a size mismatch.
    EXPECT_FALSE(trillix::test::compareImages(a, a.rescaled(50, 50), noiseLevel).sameSize);
}
} // namespace
