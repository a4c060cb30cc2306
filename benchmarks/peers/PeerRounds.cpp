/*
 * Runs the comparison. For every setup and round, each contender is measured in a child process
 * started from this executable. The results are stored by contender key and setup index, then
 * checked so Trillix's programs are known to have taken effect. table() reads those results with
 * map::at, so it works only after run() has filled every key and setup; otherwise at throws
 * std::out_of_range.
 */
#include "PeerRounds.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace trillix::peers
{
namespace
{
// Sorts a copy. An odd count takes the middle value, so {3, 1, 2} gives 2; an even count averages
// the two middle values, so {1, 2, 3, 4} gives 2.5. The caller must pass at least one value, which
// rounds of at least 1 ensure.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

std::vector<double> speeds(const std::vector<Measurement>& measurements)
{
    std::vector<double> values;
    for (const auto& m : measurements)
        values.push_back(m.speed());
    return values;
}

// Fixed notation at the given decimals: fixed(2.456, 2) gives "2.46".
std::string fixed(double value, int decimals)
{
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(decimals);
    text << value;
    return text.str();
}

std::string setupName(const Setup& setup)
{
    // 48000 Hz and 512 give "48 kHz, 512"; 44100 Hz would round to "44 kHz".
    return fixed(setup.sampleRate / 1000.0, 0) + " kHz, " + std::to_string(setup.blockSize);
}
} // namespace

PeerRounds::PeerRounds(juce::File self, juce::File phrases, int numRounds)
    : program(std::move(self))
    , phraseFolder(std::move(phrases))
    , rounds(numRounds)
{
}

const std::vector<Setup>& PeerRounds::setups()
{
    // The position in this list is the setup index used as the results key and as the table's
    // column order.
    static const std::vector<Setup> all{{48000.0, 512}, {96000.0, 512}, {48000.0, 64}};
    return all;
}

juce::String PeerRounds::phraseFileName(double sampleRate)
{
    // 96000.0 gives "sung-96000.f32"; the rate is rounded to a whole number first.
    return "sung-" + juce::String(juce::roundToInt(sampleRate)) + ".f32";
}

void PeerRounds::run()
{
    const auto& all = contenders();
    for (size_t s = 0; s < setups().size(); ++s)
        for (int round = 0; round < rounds; ++round)
            // Each round starts one contender later, so none is always first after a pause.
            for (size_t i = 0; i < all.size(); ++i)
            {
                // With five contenders, round 1 measures them in the order 1, 2, 3, 4, 0.
                const auto& contender = all[(i + static_cast<size_t>(round)) % all.size()];
                const auto m = measureInChild(contender, setups()[s]);
                results[{contender.key, s}].push_back(m);
                std::cerr << setupName(setups()[s]) << ", round " << round + 1 << ": " << contender.label
                          << " " << fixed(m.speed(), 0) << "x" << std::endl;
            }
    // Runs only after every round, since it compares fingerprints across all rounds of a setup.
    checkPrograms();
}

void PeerRounds::checkPrograms() const
{
    for (size_t s = 0; s < setups().size(); ++s)
    {
        // Maps each program name to the first fingerprint seen at this setup. Trillix in both
        // formats at the same program shares one entry, so every round and format must match it.
        // Setups are checked apart because the output depends on the rate and block size.
        std::map<juce::String, std::uint64_t> programs;
        for (const auto& contender : contenders())
        {
            if (!contender.isTrillix)
                continue;
            for (const auto& m : results.at({contender.key, s}))
            {
                // emplace keeps an existing entry, so every later measurement is compared with the
                // first one recorded.
                const auto known = programs.emplace(contender.program, m.outputFingerprint).first;
                if (known->second != m.outputFingerprint)
                    throw std::runtime_error(contender.label + " at " + setupName(setups()[s]) +
                                             " put out other samples than the same program elsewhere");
            }
        }
        // Two different program names with the same fingerprint mean one program's setting made no
        // audible difference.
        for (const auto& [name, fingerprint] : programs)
            for (const auto& [other, otherFingerprint] : programs)
                if (name != other && fingerprint == otherFingerprint)
                    throw std::runtime_error("Trillix sounds the same at \"" + name.toStdString() +
                                             "\" and \"" + other.toStdString() +
                                             "\": a program did not reach it");
    }
}

Measurement PeerRounds::measureInChild(const Contender& contender, const Setup& setup) const
{
    // The phrase file is chosen by the setup's rate, so the 96 kHz setup reads sung-96000.f32 from
    // the folder.
    const auto phrase = phraseFolder.getChildFile(phraseFileName(setup.sampleRate));
    juce::ChildProcess child;
    // The path of the program comes first, then the flags that measureOne reads.
    const juce::StringArray arguments{
        program.getFullPathName(),      "--measure", juce::String(contender.key),   "--rate",
        juce::String(setup.sampleRate), "--block",   juce::String(setup.blockSize), "--phrase",
        phrase.getFullPathName()};
    if (!child.start(arguments, juce::ChildProcess::wantStdOut))
        throw std::runtime_error("could not start " + program.getFullPathName().toStdString());
    // Reads until the child closes its output, then waits up to 60 seconds for it to exit.
    const auto output = child.readAllProcessOutput().toStdString();
    child.waitForProcessToFinish(60000);

    std::istringstream lines(output);
    // The first line that parses as a measurement wins, so other text printed by the child or its
    // plug-in does no harm.
    for (std::string line; std::getline(lines, line);)
        if (const auto m = Measurement::fromLine(line))
            return *m;
    // The child's whole output goes into the error, which also covers a child that crashed or
    // printed no measurement.
    throw std::runtime_error("measuring " + contender.label + " at " + setupName(setup) +
                             " failed: " + output);
}

std::string PeerRounds::table() const
{
    std::ostringstream out;
    out << "Speed in times real time: seconds of audio per second of the audio thread's CPU time, " << rounds
        << " rounds, median (lowest-highest); \"to Calf\": the medians' ratio to Calf Crusher's.\n\n"
        << "| Plug-in |";
    // Each setup adds two columns: the speed and the ratio to the reference.
    for (const auto& setup : setups())
        out << " " << setupName(setup) << " | to Calf |";
    out << "\n|---|";
    for (size_t s = 0; s < setups().size(); ++s)
        out << "---:|---:|";
    out << "\n";

    for (const auto& contender : contenders())
    {
        out << "| " << contender.label << " |";
        for (size_t s = 0; s < setups().size(); ++s)
        {
            const auto values = speeds(results.at({contender.key, s}));
            const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
            // A median of 300x against Calf's 150x gives 2.00; the reference row itself always
            // shows 1.00.
            const auto ratio = median(values) / median(speeds(results.at({reference().key, s})));
            out << " " << fixed(median(values), 0) << "x (" << fixed(*lowest, 0) << "-" << fixed(*highest, 0)
                << ") | " << fixed(ratio, 2) << " |";
        }
        out << "\n";
    }

    // At 64-sample blocks every processBlock call is one of the engine's sub-blocks. Every round
    // plays the same blocks into a fresh instance, so a block's cheapest round is its own cost,
    // without the moments the machine took the processor away.
    const auto smallest = static_cast<size_t>(
        std::distance(setups().begin(), std::min_element(setups().begin(), setups().end(),
                                                         [](const Setup& a, const Setup& b)
                                                         { return a.blockSize < b.blockSize; })));
    const auto& grid = setups()[smallest];
    out << "\nTrillix's costliest block against its median block at " << setupName(grid)
        << " (one engine sub-block per call, format wrapper included), each block at its cheapest of the "
           "rounds:\n\n"
        << "| Plug-in | median block | 99.9th percentile | largest block | where "
           "|\n|---|---:|---:|---:|---:|\n";
    for (const auto& contender : contenders())
    {
        if (!contender.isTrillix)
            continue;
        const auto& measured = results.at({contender.key, smallest});
        // Takes each block's minimum over all rounds, starting from the first round's list, which
        // also fixes the length. If one block costs 12, 9 and 30 us in three rounds, its value is
        // 9 us.
        auto cheapest = measured.front().blockCosts;
        for (const auto& m : measured)
            for (size_t i = 0; i < cheapest.size() && i < m.blockCosts.size(); ++i)
                cheapest[i] = std::min(cheapest[i], m.blockCosts[i]);
        const auto worst = std::max_element(cheapest.begin(), cheapest.end());
        // Turns the block's index into its start time in the phrase: block 750 of 64 samples at
        // 48000 Hz starts at 1.000 s. The warm-up is not part of these costs, so times count from
        // the start of the timed pass.
        const auto at =
            static_cast<double>(std::distance(cheapest.begin(), worst) * grid.blockSize) / grid.sampleRate;
        auto sorted = cheapest;
        std::sort(sorted.begin(), sorted.end());
        // Uses the upper middle element rather than the average of two.
        const auto middle = sorted[sorted.size() / 2];
        // Picks the index by rounding down: 7500 blocks give floor(0.999 * 7499), which is 7491.
        const auto percentile = sorted[static_cast<size_t>(0.999 * static_cast<double>(sorted.size() - 1))];
        // The median block is shown in microseconds and the others as multiples of it; a 35 us
        // block against a 10 us median shows as 3.5x.
        out << "| " << contender.label << " | " << fixed(middle * 1e6, 1) << " us | "
            << fixed(percentile / middle, 1) << "x | " << fixed(*worst / middle, 1) << "x | " << fixed(at, 3)
            << " s |\n";
    }
    return out.str();
}
} // namespace trillix::peers
