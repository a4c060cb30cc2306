/*
 * Signal, comparison and text helpers shared by the renderer's tests.
 */
#include "RenderFixture.h"

#include "support/Signals.h"

namespace trillix::test::render
{
juce::AudioBuffer<float> tone(int numChannels, int numSamples, double rate)
{
    auto buffer = trillix::test::toBuffer(trillix::test::sine(441.0, rate, numSamples, 0.25f), numChannels);
    const auto noise = trillix::test::whiteNoise(numSamples, 0.05f, 7u);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.addSample(channel, i, noise[static_cast<size_t>(i)] * static_cast<float>(channel + 1));
    return buffer;
}

float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float gainOfB)
{
    float largest = 0.0f;
    // Walks a's channels and samples, so b must have at least as many. Returns the largest
    // absolute gap after scaling b, or zero when they match.
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest =
                std::max(largest, std::abs(a.getSample(channel, i) - gainOfB * b.getSample(channel, i)));
    return largest;
}

std::string joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const auto& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

std::string inFolder(std::string text, const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    // The search resumes past the inserted path, so an @ inside the path is not replaced:
    // "@/a.wav" with folder /work gives /work/a.wav.
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + path.size()))
        text.replace(at, 1, path);
    return text;
}

juce::MemoryBlock contentOf(const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData(content);
    return content;
}
} // namespace trillix::test::render
