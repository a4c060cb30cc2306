#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <optional>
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

// How the tool's process is set up, beyond its arguments.
struct ToolSetup
{
    std::optional<long long> fileSizeLimit; // bytes any file it writes may reach (ulimit -f)
    bool standardOutputClosed = false;      // its standard output is a pipe nobody reads
    bool asUnprivilegedUser = false;        // drops to "nobody" first when the tests run as root
};

// Runs trillix-render as its own process in a given working folder, with its standard
// output and error captured separately.
class ToolProcess
{
public:
    ToolProcess(const std::vector<std::string>& arguments, const juce::File& workingFolder,
                const ToolSetup& setup = {});
    ~ToolProcess();

    void sendSignal(int signalNumber) const;
    ToolResult wait();
    // Waits at most this long; a process still running then is killed and nothing is returned.
    std::optional<ToolResult> waitAtMost(std::chrono::seconds limit);

private:
    ToolResult collect(int status);

    juce::File outFile, errFile;
    int pid = -1;
    bool finished = false;
};

ToolResult runTool(const std::vector<std::string>& arguments, const juce::File& workingFolder,
                   const ToolSetup& setup = {});
} // namespace trillix::test
