#pragma once

#include "CommandLine.h"
#include "InputAudio.h"
#include "ParameterChange.h"

#include <optional>
#include <vector>

namespace trillix::render
{
// Carries out one request: checks everything that can be checked before any audio is
// rendered (presets, parameter values, input, output paths), then renders each output and
// prints its summary line.
class RenderSession
{
public:
    explicit RenderSession(const RenderRequest& request);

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
    void render(const Job& job, const std::vector<ParameterChange>& changes);

    const RenderRequest& request;
    std::optional<InputAudio> input;
};
} // namespace trillix::render
