#pragma once

#include "LoadedPlugin.h"

#include <string>
#include <vector>

namespace trillix::peers
{
// One plug-in the benchmark times, in one format, at one of its programs.
struct Contender
{
    std::string key;   // how the child process is told which one to measure
    std::string label; // how the table names it
    host::PluginLocation location;
    juce::String program; // chosen by name; empty: the plug-in as it loads
    bool isTrillix = false;
};

// Trillix at "Init" and at "Crush / Bitcrush Only" in both formats, then the peers: Calf
// Crusher and mda Degrade from Debian's packages (found in the standard LV2 folders, where
// calf-plugins and mda-lv2 install them), at their own defaults.
const std::vector<Contender>& contenders();

// Nullptr for an unknown key.
const Contender* findContender(const std::string& key);

// The one the ratios are taken against.
const Contender& reference();
} // namespace trillix::peers
