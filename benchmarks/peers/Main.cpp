/*
 * Runs in one of two modes. With --measure it measures a single contender in this process and
 * prints one measurement line. Otherwise it runs the whole comparison, which starts this same
 * executable again with --measure for every single measurement, then prints the Markdown table. An
 * exception from either path is caught in main, reported on the error stream, and turned into exit
 * code 1.
 */
#include "Measurement.h"
#include "PeerRounds.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <stdexcept>

namespace
{
using namespace trillix::peers;

// Takes the file as raw native floats; trailing bytes that do not fill a whole float are dropped,
// so a 10-byte file gives 2 samples. A file under 4 bytes throws, which guarantees play a
// non-empty phrase.
std::vector<float> readPhrase(const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data) || data.getSize() < sizeof(float))
        throw std::runtime_error("cannot read the phrase " + file.getFullPathName().toStdString());
    const auto* samples = static_cast<const float*>(data.getData());
    return {samples, samples + data.getSize() / sizeof(float)};
}

// Gives the word after the first occurrence of the name, or the fallback when the name is absent
// or is the last word.
juce::String option(const juce::StringArray& arguments, const juce::String& name,
                    const juce::String& fallback = {})
{
    const auto index = arguments.indexOf(name);
    return index >= 0 && index + 1 < arguments.size() ? arguments[index + 1] : fallback;
}

// One contender, one setup, in this process: prints its measurement line.
int measureOne(const juce::StringArray& arguments)
{
    // The parent passes the contender's key here, and the same key names it in the error when no
    // contender matches.
    const auto* contender = findContender(option(arguments, "--measure").toStdString());
    if (contender == nullptr)
        throw std::runtime_error("no contender called " + option(arguments, "--measure").toStdString());
    const Setup setup{option(arguments, "--rate", "48000").getDoubleValue(),
                      option(arguments, "--block", "512").getIntValue()};
    const auto phrase = readPhrase(juce::File(option(arguments, "--phrase")));
    // Only this line goes to standard output; std::endl flushes it so the parent's read of the
    // child's output includes it.
    std::cout << measure(*contender, setup, phrase).toLine() << std::endl;
    return 0;
}

int compareAll(const juce::StringArray& arguments, const juce::File& self)
{
    // A count that is not a number reads as 0 and so fails the check below.
    const auto rounds = option(arguments, "--rounds", "3").getIntValue();
    const juce::File phrases(option(arguments, "--phrases"));
    if (rounds < 1 || !phrases.isDirectory())
        throw std::runtime_error("usage: trillix_peer_benchmark --phrases FOLDER [--rounds N]");
    PeerRounds comparison(self, phrases, rounds);
    comparison.run();
    std::cout << comparison.table() << std::flush;
    return 0;
}
} // namespace

// The peer benchmark: Trillix against the crushers people already use, each hosted through
// JUCE's plug-in formats as a DAW hosts them. See scripts/peer-benchmark.sh.
int main(int argc, char** argv)
{
    // JUCE stays initialised for the whole run, since plug-ins are loaded through its formats, and
    // is shut down when main returns.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(argv[i]);
    try
    {
        if (arguments.contains("--measure"))
            return measureOne(arguments);
        // The parent hands its own executable's path to PeerRounds, which starts it again for each
        // measurement.
        return compareAll(arguments, juce::File::getSpecialLocation(juce::File::currentExecutableFile));
    }
    catch (const std::exception& error)
    {
        std::cerr << "trillix_peer_benchmark: " << error.what() << std::endl;
        return 1;
    }
}
