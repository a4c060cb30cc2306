// Writes every contact sheet of the widget gallery as PNG files.
//
//     widget-gallery <output folder> [--scales 1,2] [--sheets knobs,meters]
//
// Without options every sheet is written at the scales 1, 1.5 and 2.

#include "framework/SheetRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Returns the comma-separated tokens after the first occurrence of the option; an absent option or
// a missing value gives an empty list. For example, "--scales 1,2" yields "1" and "2".
juce::StringArray listAfter(const juce::StringArray& args, const juce::String& option)
{
    const int index = args.indexOf(option);
    if (index < 0 || index + 1 >= args.size())
        return {};
    return juce::StringArray::fromTokens(args[index + 1], ",", "");
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    // The old file is deleted first, because FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace

int main(int argc, char** argv)
{
    // The JUCE GUI runtime must be initialised before components, fonts or images are used.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(argv[i]);
    // The output folder must come first; a leading option is wrong use.
    if (args.isEmpty() || args[0].startsWith("--"))
    {
        std::cerr << "usage: widget-gallery <output folder> [--scales 1,1.5,2] [--sheets name,...]\n";
        return 2;
    }

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(args[0]);
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::vector<float> scales;
    for (const auto& token : listAfter(args, "--scales"))
        scales.push_back(token.getFloatValue());
    // An absent --scales, or one with no value, falls back to 1, 1.5 and 2.
    if (scales.empty())
        scales = gallery::galleryScales();
    const auto wanted = listAfter(args, "--sheets");

    int written = 0;
    for (const auto& sheet : gallery::allSheets())
    {
        // Unknown names in --sheets are skipped silently. If nothing matches, written stays 0 and
        // the check below fails.
        if (!wanted.isEmpty() && !wanted.contains(sheet.name))
            continue;
        for (const float scale : scales)
        {
            const auto file = folder.getChildFile(gallery::sheetFileName(sheet.name, scale));
            if (!writePng(sheet.render(scale), file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                // Stops at the first failed write; files written before it stay.
                return 1;
            }
            std::cout << file.getFullPathName() << "\n";
            ++written;
        }
    }
    if (written == 0)
    {
        std::cerr << "no sheet matched\n";
        return 1;
    }
    return 0;
}
