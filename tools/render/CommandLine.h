#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace trillix::render
{
// Everything the user asked for on the command line, checked for form but not yet against
// the processor or the file system.
struct RenderRequest
{
    enum class Action
    {
        render,
        listPresets,
        showHelp
    };

    Action action = Action::render;
    juce::File input;                   // none: the built-in demo phrase
    juce::File output;                  // none: a name next to the input (the working folder for the demo)
    std::optional<juce::String> preset; // a factory preset's name or number; none: the defaults
    juce::File presetFile;              // a user preset file; none: not used
    bool allPresets = false;            // one output per factory preset, into a folder
    bool overwrite = false;             // --all-presets may replace files already in its folder
    juce::StringArray changes;          // "id=text" parameter changes, applied in order after the preset
    juce::StringArray automation;       // "id=text@seconds" parameter moves while the input plays
    double tempo = 120.0;
    std::vector<int> blockSizes{512}; // the host's block sizes, used in turn
    bool compensateLatency = true;
    double longestTailSeconds = 16.0;
    int bitsPerSample = 24;
    bool quiet = false;
};

// Reads the arguments (without the program name). Throws RenderError with one sentence when
// an argument makes no sense.
RenderRequest parseCommandLine(const juce::StringArray& arguments);

juce::String usageText();
} // namespace trillix::render
