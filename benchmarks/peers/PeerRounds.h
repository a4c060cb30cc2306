#pragma once

#include "Measurement.h"

#include <map>
#include <string>
#include <vector>

namespace trillix::peers
{
// The whole comparison: for each setup, rounds in which every contender is measured once, each
// in a fresh process (this program again, with --measure), so no plug-in shares a process, a
// cache or a warm-up with another, and a slow moment of the machine falls on every contender
// of a round rather than on one.
class PeerRounds
{
public:
    PeerRounds(juce::File program, juce::File phraseFolder, int rounds);

    // Runs every measurement, printing a line of progress for each to the error stream.
    // Throws std::runtime_error when a measurement fails, or when Trillix's output shows that a
    // program did not reach it (one program must sound the same in every round and format, and
    // different programs differently).
    void run();

    // The table, in Markdown: speed (median over the rounds, lowest to highest) and the ratio of
    // the medians to Calf Crusher's, for every setup; then Trillix's costliest block.
    std::string table() const;

    static const std::vector<Setup>& setups();
    // The phrase file of a rate, as the singer's phrase writer names it.
    static juce::String phraseFileName(double sampleRate);

private:
    Measurement measureInChild(const Contender& contender, const Setup& setup) const;
    void checkPrograms() const;

    juce::File program;
    juce::File phraseFolder;
    int rounds;
    std::map<std::pair<std::string, size_t>, std::vector<Measurement>> results; // by contender key and setup
};
} // namespace trillix::peers
