#include "RenderSession.h"

#include "DemoPhrase.h"
#include "FactoryPresets.h"
#include "OfflineRender.h"
#include "RenderError.h"

#include "PluginProcessor.h"
#include "PresetFile.h"

#include <filesystem>
#include <iostream>

namespace trillix::render
{
namespace
{
bool isDemo(const RenderRequest& request)
{
    return request.input == juce::File();
}

bool hasPresetFile(const RenderRequest& request)
{
    return request.presetFile != juce::File();
}

// Preset files report their own failures in sentences meant for the user.
void succeedOrThrow(const TOVAPresetFile::Outcome& outcome)
{
    if (!outcome.ok)
        throw RenderError(outcome.message);
}

bool sameFile(const juce::File& a, const juce::File& b)
{
    namespace fs = std::filesystem;
    const fs::path first(a.getFullPathName().toStdString());
    const fs::path second(b.getFullPathName().toStdString());
    std::error_code error;
    if (fs::exists(first, error) && fs::exists(second, error) && fs::equivalent(first, second, error))
        return true; // also catches hard links and links to the input
    return fs::weakly_canonical(first, error) == fs::weakly_canonical(second, error);
}

void ensureWritableFolder(const juce::File& folder)
{
    if ((folder.isDirectory() || folder.createDirectory().wasOk()) && folder.hasWriteAccess())
        return;
    throw RenderError("The folder " + quoted(folder.getFullPathName()) + " cannot be written to.");
}
} // namespace

RenderSession::RenderSession(const RenderRequest& renderRequest)
    : request(renderRequest)
{
}

int RenderSession::run()
{
    TOVAProcessor probe;
    const FactoryPresets presets(probe);
    if (request.action == RenderRequest::Action::listPresets)
    {
        std::cout << presets.listing() << std::flush;
        return 0;
    }

    const auto changes = parseChanges(request.changes, probe);
    const auto jobs = plan(presets);
    if (hasPresetFile(request))
        succeedOrThrow(TOVAPresetFile::check(request.presetFile));
    if (isDemo(request))
        input = InputAudio::fromBuffer(DemoPhrase::generate(), DemoPhrase::defaultSampleRate, "demo phrase");
    else
        input = InputAudio::open(request.input);

    for (const auto& job : jobs)
        checkOutput(job.output);
    for (const auto& job : jobs)
        render(job, changes);
    return 0;
}

std::vector<RenderSession::Job> RenderSession::plan(const FactoryPresets& presets) const
{
    const auto output = request.output == juce::File() ? defaultOutput() : request.output;
    if (!request.allPresets)
    {
        const auto preset =
            request.preset.isEmpty() ? std::nullopt : std::optional<int>(presets.find(request.preset));
        return {{preset, output}};
    }

    std::vector<Job> jobs;
    for (int i = 0; i < presets.size(); ++i)
        jobs.push_back({i, output.getChildFile(presets.fileName(i))});
    return jobs;
}

juce::File RenderSession::defaultOutput() const
{
    if (isDemo(request))
        return juce::File::getCurrentWorkingDirectory().getChildFile(
            request.allPresets ? "trillix-demo-presets" : "trillix-demo.wav");
    const auto stem = request.input.getFileNameWithoutExtension() + "-trillix";
    return request.input.getSiblingFile(request.allPresets ? stem + "-presets" : stem + ".wav");
}

void RenderSession::checkOutput(const juce::File& output) const
{
    const auto path = quoted(output.getFullPathName());
    if (!isDemo(request) && sameFile(output, request.input))
        throw RenderError("The output " + path +
                          " is the input file; choose another output so the input is "
                          "not overwritten.");
    if (output.isDirectory())
        throw RenderError("The output " + path + " is a folder; give the output a file name.");
    if (!output.hasFileExtension("wav"))
        throw RenderError("The output " + path + " does not end in .wav; the output is always a WAV file.");
    ensureWritableFolder(output.getParentDirectory());
}

void RenderSession::render(const Job& job, const std::vector<ParameterChange>& changes)
{
    TOVAProcessor processor;
    if (job.preset)
        processor.setCurrentProgram(*job.preset);
    if (hasPresetFile(request))
        succeedOrThrow(TOVAPresetFile::load(processor, request.presetFile));
    for (const auto& change : changes)
        change.applyTo(processor);

    const HostSettings host{request.tempo, request.blockSize, request.compensateLatency,
                            request.longestTailSeconds};
    WavOutput output(job.output, input->sampleRate(), input->numChannels(), request.bitsPerSample);
    {
        ProgressBar progress(job.output.getFileName(), !request.quiet);
        OfflineRender(processor, *input, host).run(output, progress);
    }
    output.commit();
    std::cout << job.output.getFullPathName() << ": " << output.levels().summary() << std::endl;
}
} // namespace trillix::render
