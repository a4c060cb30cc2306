#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace trillix::test
{
struct ToolResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs trillix-render as its own process in a given working folder, with its standard
// output and error captured separately.
class ToolProcess
{
public:
    ToolProcess(const std::vector<std::string>& arguments, const juce::File& workingFolder);
    ~ToolProcess();

    void sendSignal(int signalNumber) const;
    ToolResult wait();

private:
    juce::File outFile, errFile;
    int pid = -1;
    bool finished = false;
};

ToolResult runTool(const std::vector<std::string>& arguments, const juce::File& workingFolder);
} // namespace trillix::test
