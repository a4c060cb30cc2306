/*
 * Keeps the sheets that RegisterSheet objects add during static initialisation and hands out
 * sorted copies. Also holds the default display scales and builds each rendering's file name.
 */
#include "framework/SheetRegistry.h"

#include <algorithm>

namespace gallery
{
namespace
{
// A function-local list, so sheets registering from static objects in any order find it built.
std::vector<Sheet>& registry()
{
    static std::vector<Sheet> sheets;
    return sheets;
}
} // namespace

RegisterSheet::RegisterSheet(const char* name, RenderSheet render)
{
    registry().push_back({name, std::move(render)});
}

std::vector<Sheet> allSheets()
{
    // Sorting a copy leaves the registry's own order unchanged.
    auto sheets = registry();
    std::sort(sheets.begin(), sheets.end(), [](const Sheet& a, const Sheet& b) { return a.name < b.name; });
    return sheets;
}

const std::vector<float>& galleryScales()
{
    static const std::vector<float> scales{1.0f, 1.5f, 2.0f};
    return scales;
}

juce::String sheetFileName(const juce::String& sheetName, float scale)
{
    // A whole scale gives "knobs-2x.png"; 1.5 gives "knobs-1.5x.png", with one decimal place.
    const bool whole = scale == static_cast<float>(static_cast<int>(scale));
    return sheetName + "-" + (whole ? juce::String(static_cast<int>(scale)) : juce::String(scale, 1)) +
           "x.png";
}
} // namespace gallery
