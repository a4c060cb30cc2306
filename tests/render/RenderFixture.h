#pragma once

#include "AudioFiles.h"
#include "ToolProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// What the renderer's tests share: a fixture with a folder of its own and a few signal helpers.
namespace trillix::test::render
{
// Every test works in a fresh folder of its own, removed afterwards.
class RenderTool : public testing::Test
{
protected:
    std::string path(const juce::String& name) const
    {
        return folder.getChildFile(name).getFullPathName().toStdString();
    }

    // Writes a signal to a file in the test folder and returns its path.
    std::string input(const juce::String& name, const juce::AudioBuffer<float>& signal, double rate = 48000.0,
                      int bits = 24) const
    {
        writeAudioFile(folder.getChildFile(name), signal, rate, bits);
        return path(name);
    }

    ToolResult run(const std::vector<std::string>& arguments, const ToolSetup& setup = {}) const
    {
        return runTool(arguments, folder, setup);
    }

    // Names and contents of everything in the test folder.
    std::map<juce::String, juce::MemoryBlock> snapshot() const
    {
        std::map<juce::String, juce::MemoryBlock> files;
        for (const auto& entry : juce::RangedDirectoryIterator(
                 folder, true, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        {
            juce::MemoryBlock content;
            entry.getFile().loadFileAsData(content);
            files[entry.getFile().getRelativePathFrom(folder)] = content;
        }
        return files;
    }

    juce::StringArray hiddenFiles() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, true, ".*", juce::File::findFiles))
            names.add(entry.getFile().getFileName());
        return names;
    }

    trillix::test::TempFolder temp;
    juce::File folder{temp.path()};
};

// A 441 Hz tone with some noise, louder on the second channel.
juce::AudioBuffer<float> tone(int numChannels, int numSamples, double rate = 48000.0);

float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                        float gainOfB = 1.0f);
std::string joined(const std::vector<std::string>& arguments);
// Replaces each "@" with the folder's path.
std::string inFolder(std::string text, const juce::File& folder);
juce::MemoryBlock contentOf(const juce::File& file);
} // namespace trillix::test::render
