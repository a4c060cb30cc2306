/*
 * Carries out one render request in a fixed order. First it checks everything that can fail before
 * anything is written: presets, parameter changes, automation, the preset file, the input, every
 * output path, and existing files in a batch. Then it creates missing folders and renders each job
 * into a WavOutput under a temporary name. Any exception or interruption in that phase drops every
 * output and removes the folders this run made. Only once all outputs are finished are they moved
 * into place one by one, and their summary lines are printed last.
 */
#include "RenderSession.h"

#include "FactoryPresets.h"
#include "InputFile.h"
#include "Interruption.h"
#include "OfflineRender.h"
#include "RenderError.h"
#include "WavOutput.h"

#include "PluginProcessor.h"
#include "state/PresetFile.h"

#include "DemoPhrase.h"

#include <ProductIdentity.h>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace trillix::render
{
namespace
{
bool isDemo(const RenderRequest& request)
{
    // An empty input file stands for the built-in demo phrase rather than a file on disk.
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

// The preset file is opened here first, so a pipe, a folder or a missing file gets the same
// sentences as an input, and a file of another kind is named in one sentence.
void checkPresetFile(const juce::File& file)
{
    const InputFile opened(file, "a preset file");
    if (!TOVAPresetFile::hasPresetExtension(file))
        throw RenderError(quoted(file.getFullPathName()) + " is not a preset file; " + TOVAProduct::name +
                          " preset files end in " + TOVAPresetFile::extension + ".");
    succeedOrThrow(TOVAPresetFile::check(file));
}

// Both paths must exist for fs::equivalent to be asked, which catches hard links. When either is
// missing, the weakly canonical forms are compared instead. The error_code overloads keep these
// calls from throwing.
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

bool existsAsAnything(const juce::File& file)
{
    struct stat status = {};
    // lstat does not follow a final symbolic link, so a dangling link still counts as taken.
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0;
}

juce::String fileCount(size_t count)
{
    // Gives "1 file" for one and "3 files" for three.
    return juce::String(static_cast<int>(count)) + (count == 1 ? " file" : " files");
}
} // namespace

RenderSession::RenderSession(const RenderRequest& renderRequest)
    : request(renderRequest)
{
}

RenderSession::~RenderSession() = default;

int RenderSession::run()
{
    // A processor that is never rendered, only used to list factory presets and to resolve
    // parameter names for the changes and automation.
    TOVAProcessor probe;
    const FactoryPresets presets(probe);
    if (request.action == RenderRequest::Action::listPresets)
    {
        std::cout << presets.listing() << std::flush;
        if (!std::cout)
            throw RenderError("The list of presets could not be printed: the standard output is closed.");
        return 0;
    }

    // Changes and automation are parsed before the plan and the input, so a bad value fails before
    // any file is opened.
    const auto changes = parseChanges(request.changes, probe);
    const auto automation = Automation::parse(request.automation, probe);
    const auto jobs = plan(presets);
    if (hasPresetFile(request))
        checkPresetFile(request.presetFile);
    if (isDemo(request))
        input = InputAudio::fromBuffer(singer::DemoPhrase::generate(), singer::DemoPhrase::defaultSampleRate,
                                       "demo phrase");
    else
        input = InputAudio::open(request.input);

    // Every output is checked before refuseToOverwrite and before any folder is made, so a bad
    // name in a batch stops the run with nothing created.
    for (const auto& job : jobs)
        checkOutput(job.output);
    refuseToOverwrite(jobs);

    std::vector<std::unique_ptr<WavOutput>> outputs;
    try
    {
        for (const auto& job : jobs)
            prepareFolder(job.output.getParentDirectory());
        for (const auto& job : jobs)
            outputs.push_back(render(job, changes, automation));
        // One more check after the last job, so an interruption during the final render still
        // discards everything.
        interruption::stopWhenRequested();
    }
    catch (...)
    {
        outputs.clear(); // removes the temporary files first, so the folders are empty again
        removeCreatedFolders();
        throw;
    }

    // Every output is complete: only now are files of the same names replaced.
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        try
        {
            outputs[i]->moveIntoPlace();
        }
        catch (const RenderError& error)
        {
            // When the first move fails, nothing has been replaced yet, so the original sentence
            // stands as it is.
            if (i == 0)
                throw;
            // Keeps the error's text before its last ';' and reports how many outputs already
            // landed. For example, a failure at i = 2 ends "the 2 files before it in the batch
            // were written."
            throw RenderError(juce::String(error.what()).upToLastOccurrenceOf(";", false, false) + "; the " +
                              fileCount(i) + " before it in the batch were written.");
        }
    }
    report(outputs);
    return 0;
}

std::vector<RenderSession::Job> RenderSession::plan(const FactoryPresets& presets) const
{
    const auto output = request.output == juce::File() ? defaultOutput() : request.output;
    if (!request.allPresets)
    {
        // Without a named preset, the job carries no preset index, so the processor keeps its own
        // starting program.
        const auto preset = request.preset ? std::optional<int>(presets.find(*request.preset)) : std::nullopt;
        return {{preset, output}};
    }

    std::vector<Job> jobs;
    // In a batch the output is a folder, and each factory preset i gets its own child file named
    // by fileName(i). So every job shares one parent folder.
    for (int i = 0; i < presets.size(); ++i)
        jobs.push_back({i, output.getChildFile(presets.fileName(i))});
    return jobs;
}

juce::File RenderSession::defaultOutput() const
{
    // The demo has no input to sit next to, so its output goes into the current working folder.
    if (isDemo(request))
        return juce::File::getCurrentWorkingDirectory().getChildFile(
            request.allPresets ? "trillix-demo-presets" : "trillix-demo.wav");
    // For example, "song.wav" gives "song-trillix.wav", or the folder "song-trillix-presets" in a
    // batch.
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
    if (output.exists() && !output.existsAsFile())
        throw RenderError("The output " + path + " is not a regular file; give the output another name.");
    if (!output.hasFileExtension("wav"))
        throw RenderError("The output " + path + " does not end in .wav; the output is always a WAV file.");
    // NAME_MAX is counted in bytes of the last path component, hence the UTF-8 byte count rather
    // than the character count.
    if (output.getFileName().getNumBytesAsUTF8() > NAME_MAX)
        throw RenderError("The output name " + quoted(output.getFileName()) + " is longer than the " +
                          juce::String(NAME_MAX) + " bytes a file name can have.");

    // The nearest folder that exists must be a folder this run can write into.
    auto folder = output.getParentDirectory();
    // Walks up to the nearest path that exists in any form. The test on the parent stops at the
    // root, whose parent is itself.
    while (!existsAsAnything(folder) && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    // Write and search permission (W_OK | X_OK) are both needed to create entries inside the
    // folder.
    if (!folder.isDirectory() || ::access(folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        throw RenderError("The folder " + quoted(folder.getFullPathName()) + " cannot be written to.");
}

void RenderSession::refuseToOverwrite(const std::vector<Job>& jobs) const
{
    // A single output may replace an existing file without --overwrite. Only a batch is refused.
    if (!request.allPresets || request.overwrite)
        return;
    std::vector<juce::File> taken;
    for (const auto& job : jobs)
        if (existsAsAnything(job.output))
            taken.push_back(job.output);
    if (taken.empty())
        return;
    // For example, three taken files read "already holds "a.wav" and 2 more files". A single one
    // reads ", a file".
    const auto more = static_cast<int>(taken.size()) - 1;
    throw RenderError("The folder " + quoted(jobs.front().output.getParentDirectory().getFullPathName()) +
                      " already holds " + quoted(taken.front().getFileName()) +
                      (more > 0 ? " and " + juce::String(more) + (more == 1 ? " more file" : " more files")
                                : juce::String(", a file")) +
                      " that --all-presets would replace; add --overwrite to allow that.");
}

void RenderSession::prepareFolder(const juce::File& folder)
{
    // An existing folder ends the recursion, including the root.
    if (folder.isDirectory())
        return;
    // Parents are made before children, so createdFolders stays outermost first. A later job with
    // the same parent returns at once.
    prepareFolder(folder.getParentDirectory());
    // A path that exists but is not a folder makes mkdir fail, which becomes the sentence below.
    if (::mkdir(folder.getFullPathName().toRawUTF8(), 0777) != 0)
        throw RenderError("The folder " + quoted(folder.getFullPathName()) +
                          " could not be created: " + systemReason(errno) + ".");
    createdFolders.push_back(folder);
}

void RenderSession::removeCreatedFolders()
{
    // Innermost first; rmdir leaves a folder alone if anything else has appeared in it.
    for (auto folder = createdFolders.rbegin(); folder != createdFolders.rend(); ++folder)
        ::rmdir(folder->getFullPathName().toRawUTF8());
    // Clearing the list makes a second call do nothing.
    createdFolders.clear();
}

std::unique_ptr<WavOutput> RenderSession::render(const Job& job, const std::vector<ParameterChange>& changes,
                                                 const Automation& automation)
{
    interruption::stopWhenRequested();
    // A fresh processor for each job, so one preset's settings never carry into the next.
    TOVAProcessor processor;
    // Applied in order: factory preset, then the preset file, then the command-line changes, so
    // each later step overrides the earlier ones.
    if (job.preset)
        processor.setCurrentProgram(*job.preset);
    if (hasPresetFile(request))
        succeedOrThrow(TOVAPresetFile::load(processor, request.presetFile));
    for (const auto& change : changes)
        change.applyTo(processor);

    const HostSettings host{request.tempo, request.blockSizes, request.compensateLatency,
                            request.longestTailSeconds};
    auto output = std::make_unique<WavOutput>(job.output, input->sampleRate(), input->numChannels(),
                                              request.bitsPerSample);
    {
        // The progress bar lives only for the render itself. Its scope closes before finish()
        // completes the header.
        ProgressBar progress(job.output.getFileName(), !request.quiet);
        OfflineRender(processor, *input, host, automation).run(*output, progress);
    }
    output->finish();
    return output;
}

void RenderSession::report(const std::vector<std::unique_ptr<WavOutput>>& outputs) const
{
    for (const auto& output : outputs)
        std::cout << output->target().getFullPathName() << ": " << output->levels().summary() << "\n";
    std::cout.flush();
    if (!std::cout)
        throw RenderError((outputs.size() == 1 ? juce::String("The output was")
                                               : "All " + fileCount(outputs.size()) + " were") +
                          " written, but the summary could not be printed: the standard output is closed.");
}
} // namespace trillix::render
