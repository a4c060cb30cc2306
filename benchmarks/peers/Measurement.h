#pragma once

#include "Contenders.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trillix::peers
{
// How the host plays: its sample rate and its block size.
struct Setup
{
    double sampleRate = 48000.0;
    int blockSize = 512;
};

// One pass of the phrase through one freshly loaded instance: the audio thread's CPU time (time
// other processes take does not count) of every processBlock call.
struct Measurement
{
    double audioSeconds = 0.0;
    std::vector<double> blockCosts;
    // Of everything the instance put out: the same program must give the same samples in both
    // formats, so this shows that a program chosen through the host really reached the plug-in.
    std::uint64_t outputFingerprint = 0xcbf29ce484222325u;

    double cpuSeconds() const;
    // Times real time: seconds of audio processed per second of CPU time.
    double speed() const { return audioSeconds / cpuSeconds(); }

    std::string toLine() const;
    static std::optional<Measurement> fromLine(const std::string& line);
};

// Loads the contender in this process, prepares it for the setup, plays one second of the
// phrase to warm it up, then times the whole phrase (mono, in every input channel). Throws
// std::runtime_error when the plug-in cannot be loaded or its program is missing.
Measurement measure(const Contender& contender, const Setup& setup, const std::vector<float>& phrase);
} // namespace trillix::peers
