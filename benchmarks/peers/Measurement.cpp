/*
 * Measures one contender inside the current process. It loads and prepares the plug-in, chooses
 * its program, plays one second to warm it up, then plays the whole phrase block by block. Each
 * processBlock call is timed with the calling thread's CPU clock, and every output sample is
 * hashed into a fingerprint. toLine and fromLine carry the result as a single text line from the
 * child process to the parent.
 */
#include "Measurement.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace trillix::peers
{
namespace
{
// Counts only CPU time used by the calling thread, so waiting and work done in other threads or
// processes are excluded; for example, 2 s and 500000000 ns give 2.5.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// 64-bit FNV-1a over the samples' bits.
void addToFingerprint(std::uint64_t& fingerprint, const juce::AudioBuffer<float>& block)
{
    // Hashes channel by channel and each sample's four bytes low byte first, so only identical
    // samples in identical order give equal fingerprints; 0.0 and -0.0 differ because their bits
    // differ.
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            std::uint32_t bits = 0;
            const auto sample = block.getSample(channel, i);
            std::memcpy(&bits, &sample, sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
                fingerprint = (fingerprint ^ ((bits >> (8 * byte)) & 0xffu)) * 0x100000001b3u;
        }
}

// Plays the phrase from its start for `length` samples (the phrase repeats if it is shorter),
// returning the CPU time of every processBlock call; adds what comes out to the fingerprint.
std::vector<double> play(juce::AudioPluginInstance& plugin, const Setup& setup,
                         const std::vector<float>& phrase, size_t length, std::uint64_t& fingerprint)
{
    // Takes at least one channel so the buffer exists even when the plug-in reports none.
    const auto channels =
        std::max({plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 1});
    // Only the input channels receive the phrase; any extra output channels start each block
    // cleared to silence.
    const auto inputs = plugin.getTotalNumInputChannels();
    juce::AudioBuffer<float> block(channels, setup.blockSize);
    juce::MidiBuffer midi;
    std::vector<double> costs;
    // The number of blocks rounded up: 48000 samples in 512-sample blocks take 94 calls, the last
    // one 384 samples long.
    costs.reserve(length / static_cast<size_t>(setup.blockSize) + 1);

    for (size_t start = 0; start < length; start += static_cast<size_t>(setup.blockSize))
    {
        const auto n = static_cast<int>(std::min(length - start, static_cast<size_t>(setup.blockSize)));
        block.clear();
        for (int channel = 0; channel < inputs; ++channel)
        {
            auto* samples = block.getWritePointer(channel);
            for (int i = 0; i < n; ++i)
                samples[i] = phrase[(start + static_cast<size_t>(i)) % phrase.size()];
        }
        // Shares the block's memory while showing the plug-in exactly n samples, so a short final
        // block is passed without copying.
        juce::AudioBuffer<float> view(block.getArrayOfWritePointers(), channels, 0, n);

        // The clock is read around processBlock alone, so filling the block and hashing its output
        // are not counted.
        const auto before = threadCpuSeconds();
        plugin.processBlock(view, midi);
        costs.push_back(threadCpuSeconds() - before);
        addToFingerprint(fingerprint, view);
    }
    return costs;
}

} // namespace

double Measurement::cpuSeconds() const
{
    return std::accumulate(blockCosts.begin(), blockCosts.end(), 0.0);
}

std::string Measurement::toLine() const
{
    std::ostringstream line;
    // Nine significant digits keep costs of a few microseconds readable. The line is
    // "measurement", the audio seconds, the fingerprint, then one cost for each block.
    line.precision(9);
    line << "measurement " << audioSeconds << ' ' << outputFingerprint;
    for (const auto cost : blockCosts)
        line << ' ' << cost;
    return line.str();
}

std::optional<Measurement> Measurement::fromLine(const std::string& line)
{
    std::istringstream words(line);
    std::string tag;
    Measurement m;
    // Returns nothing for a line without the tag, so any other text the child prints is skipped.
    if (!(words >> tag >> m.audioSeconds >> m.outputFingerprint) || tag != "measurement")
        return std::nullopt;
    for (double cost = 0.0; words >> cost;)
        m.blockCosts.push_back(cost);
    // Returns nothing when there are no costs or their total is zero, because speed() divides by
    // that total.
    if (m.blockCosts.empty() || m.cpuSeconds() <= 0.0)
        return std::nullopt;
    return m;
}

Measurement measure(const Contender& contender, const Setup& setup, const std::vector<float>& phrase)
{
    host::LoadedPlugin plugin(contender.location, setup.sampleRate, setup.blockSize);
    if (!plugin.loaded())
        throw std::runtime_error(contender.label + " could not be loaded: " + plugin.error);
    // Marks the instance as running in real time, as a DAW's playback does.
    plugin->setNonRealtime(false);
    plugin.prepare(setup.sampleRate, setup.blockSize);
    // After preparing: JUCE's LV2 host drops a program chosen before.
    if (contender.program.isNotEmpty())
    {
        const auto program = plugin.programIndex(contender.program);
        if (program < 0)
            throw std::runtime_error(contender.label + " has no program called " +
                                     contender.program.toStdString());
        plugin->setCurrentProgram(program);
    }

    Measurement m;
    // A phrase of 480000 samples at 48000 Hz counts as 10 seconds of audio.
    m.audioSeconds = static_cast<double>(phrase.size()) / setup.sampleRate;
    // The warm-up plays sampleRate samples, which is one second. Its costs are thrown away, but
    // its output still goes into the fingerprint.
    play(plugin.get(), setup, phrase, static_cast<size_t>(setup.sampleRate), m.outputFingerprint);
    m.blockCosts = play(plugin.get(), setup, phrase, phrase.size(), m.outputFingerprint);
    plugin->releaseResources();
    return m;
}
} // namespace trillix::peers
