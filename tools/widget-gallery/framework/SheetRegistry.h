#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace gallery
{
// Renders one contact sheet at a display scale (1 = one image pixel per design pixel).
using RenderSheet = std::function<juce::Image(float scale)>;

struct Sheet
{
    juce::String name;
    RenderSheet render;
};

// Every sheet linked into the program, sorted by name.
std::vector<Sheet> allSheets();

// Registers a sheet from a static object in the sheet's own file:
//     static const gallery::RegisterSheet sheet("knobs", [](float scale) { ... });
struct RegisterSheet
{
    RegisterSheet(const char* name, RenderSheet render);
};

// The display scales every sheet is rendered at, and the file name of one rendering.
const std::vector<float>& galleryScales();
juce::String sheetFileName(const juce::String& sheetName, float scale);
} // namespace gallery
