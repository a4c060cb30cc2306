/*
 * Compares two images pixel by pixel and reports whether their sizes match, the largest single
 * channel difference, the share of pixels over a noise level, and a map image. Both images are
 * converted to ARGB first, so any source formats compare alike.
 */
#include "ImageDifference.h"

#include <cstdlib>

namespace trillix::test
{
namespace
{
int channelDifference(juce::PixelARGB a, juce::PixelARGB b)
{
    return juce::jmax(
        std::abs(int(a.getAlpha()) - int(b.getAlpha())), std::abs(int(a.getRed()) - int(b.getRed())),
        std::abs(int(a.getGreen()) - int(b.getGreen())), std::abs(int(a.getBlue()) - int(b.getBlue())));
}
} // namespace

ImageDifference compareImages(const juce::Image& actual, const juce::Image& reference, int noiseLevel)
{
    ImageDifference result;
    result.sameSize = actual.getBounds() == reference.getBounds();
    // A size mismatch or zero width returns with no map, which is why callers test map.isValid
    // before saving it.
    if (!result.sameSize || actual.getWidth() == 0)
        return result;

    const auto a = actual.convertedToFormat(juce::Image::ARGB);
    const auto r = reference.convertedToFormat(juce::Image::ARGB);
    const juce::Image::BitmapData actualPixels(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData referencePixels(r, juce::Image::BitmapData::readOnly);
    result.map = juce::Image(juce::Image::ARGB, a.getWidth(), a.getHeight(), true);
    juce::Image::BitmapData mapPixels(result.map, juce::Image::BitmapData::writeOnly);

    long differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto expected = referencePixels.getPixelColour(x, y);
            const int difference =
                channelDifference(actualPixels.getPixelColour(x, y).getPixelARGB(), expected.getPixelARGB());
            result.largest = juce::jmax(result.largest, difference);
            const bool differs = difference > noiseLevel;
            differing += differs ? 1 : 0;
            // In the map, pixels over the noise level are red and the rest show the reference
            // darkened to 30 % brightness.
            mapPixels.setPixelColour(x, y,
                                     differs ? juce::Colours::red : expected.withMultipliedBrightness(0.3f));
        }
    result.differingShare = double(differing) / (double(a.getWidth()) * double(a.getHeight()));
    return result;
}
} // namespace trillix::test
