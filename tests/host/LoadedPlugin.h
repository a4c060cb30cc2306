#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <string>
#include <vector>

// Loads the built plug-in binaries with JUCE's own hosting, as a DAW would, and talks to them
// only through the plug-in formats.
namespace trillix::host
{
enum class Format
{
    vst3,
    lv2
};

std::string formatName(Format format);

// Where a host finds a plug-in: a VST3 bundle's path, or an LV2 plug-in's URI and, besides the
// standard LV2 folders, the folder its bundle lies in.
struct PluginLocation
{
    Format format;
    juce::String fileOrIdentifier;
    juce::String lv2Folder;
};

// The Trillix binaries this build made.
PluginLocation builtTrillix(Format format);

class LoadedPlugin
{
public:
    LoadedPlugin(const PluginLocation& location, double sampleRate, int blockSize);
    LoadedPlugin(Format format, double sampleRate, int blockSize)
        : LoadedPlugin(builtTrillix(format), sampleRate, blockSize)
    {
    }

    juce::AudioPluginInstance* operator->() const { return instance.get(); }
    juce::AudioPluginInstance& get() const { return *instance; }
    bool loaded() const { return instance != nullptr; }

    juce::AudioProcessorParameter* parameter(const juce::String& name) const;
    // Sets a parameter from the host's side, as a host's control or automation lane does.
    void set(const juce::String& name, float normalised) const;
    // The host's index of the program with this name (JUCE's LV2 host orders them by URI).
    int programIndex(const juce::String& name) const;

    void prepare(double sampleRate, int blockSize) const;

    // Processes blocks of silence and lets the message thread run between them until the
    // condition holds: parameter changes, restarts and latency reports travel through both.
    // The time limit only ends a test that would otherwise hang; nothing is timed.
    bool processUntil(const std::function<bool()>& condition, int limitMilliseconds = 10000) const;

    // Processes a mono signal (copied to both channels) in host blocks whose sizes nextBlock()
    // gives and returns both output channels.
    struct Output
    {
        std::vector<float> left, right;
    };
    Output render(const std::vector<float>& input, const std::function<int()>& nextBlock) const;

    juce::PluginDescription description;
    std::string error;

private:
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// A sung-like test phrase generated in code: harmonic notes with soft onsets, vibrato and gaps.
std::vector<float> phrase(double sampleRate, int numSamples);
} // namespace trillix::host
