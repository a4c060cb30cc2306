#pragma once

#include "Automation.h"
#include "CommandLine.h"
#include "InputAudio.h"
#include "ParameterChange.h"

#include <memory>
#include <optional>
#include <vector>

namespace trillix::render
{
class WavOutput;

// Carries out one request: checks everything that can be checked before any audio is rendered
// (presets, parameter values, input, output paths), renders every output under a temporary
// name, and only when all of them are complete moves them into place and prints their summary
// lines. A failure or an interruption therefore leaves the folders as they were: no output, no
// replaced file, and no folder that this run created.
class RenderSession
{
public:
    explicit RenderSession(const RenderRequest& request);
    ~RenderSession();

    // Returns the process exit code; throws RenderError with one sentence on failure.
    int run();

private:
    struct Job
    {
        std::optional<int> preset; // a factory preset to load first
        juce::File output;
    };

    std::vector<Job> plan(const class FactoryPresets& presets) const;
    juce::File defaultOutput() const;
    void checkOutput(const juce::File& output) const;
    void refuseToOverwrite(const std::vector<Job>& jobs) const;
    void prepareFolder(const juce::File& folder);
    void removeCreatedFolders();
    std::unique_ptr<WavOutput> render(const Job& job, const std::vector<ParameterChange>& changes,
                                      const Automation& automation);
    void report(const std::vector<std::unique_ptr<WavOutput>>& outputs) const;

    const RenderRequest& request;
    std::optional<InputAudio> input;
    std::vector<juce::File> createdFolders; // outermost first
};
} // namespace trillix::render
