/*
 * Turns "ID=VALUE@SECONDS" assignments into a time-ordered list of parameter moves and replays
 * them during a render. parse checks each time and leaves the value to ParameterChange. place
 * converts seconds to samples for one rate and rewinds a shared cursor. applyDue and
 * samplesUntilNext both read that cursor, so place must run before the render loop starts.
 */
#include "Automation.h"

#include "RenderError.h"

#include <algorithm>
#include <cmath>

namespace trillix::render
{
namespace
{
// Accepts plain digits with at most one point and nothing else, so "2.5" gives 2.5 while "-1",
// "1e3", "2 s" and "." throw.
double secondsOf(const juce::String& assignment, const juce::String& time)
{
    const auto trimmed = time.trim();
    const auto value = trimmed.getDoubleValue();
    const auto isNumber = trimmed.isNotEmpty() && trimmed.containsOnly("0123456789.") &&
                          trimmed.indexOfChar('.') == trimmed.lastIndexOfChar('.') && trimmed != ".";
    if (!isNumber || !std::isfinite(value))
        throw RenderError(quoted(assignment) +
                          " moves a parameter at no time; write it as ID=VALUE@SECONDS with a number of "
                          "seconds from 0 on, such as chip=80%@2.5.");
    return value;
}
} // namespace

Automation Automation::parse(const juce::StringArray& assignments, const juce::AudioProcessor& processor)
{
    Automation automation;
    for (const auto& assignment : assignments)
    {
        if (!assignment.containsChar('@'))
            throw RenderError(quoted(assignment) +
                              " moves a parameter at no time; write it as ID=VALUE@SECONDS, such as "
                              "chip=80%@2.5.");
        // The last '@' splits the text, so a value that itself holds '@' stays whole: "x=a@b@3"
        // becomes "x=a@b" at 3 seconds.
        const auto time = assignment.fromLastOccurrenceOf("@", false, false);
        const auto seconds = secondsOf(assignment, time);
        const auto change =
            ParameterChange::parse(assignment.upToLastOccurrenceOf("@", false, false), processor);
        automation.moves.push_back({change, seconds, 0});
    }
    // A stable sort keeps moves at the same second in the order given, so the later one is applied
    // last and wins.
    std::stable_sort(automation.moves.begin(), automation.moves.end(),
                     [](const Move& a, const Move& b) { return a.seconds < b.seconds; });
    return automation;
}

void Automation::place(double sampleRate)
{
    for (auto& move : moves)
        move.sample = std::llround(move.seconds * sampleRate);
    next = 0;
}

void Automation::applyDue(juce::AudioProcessor& processor, juce::int64 position)
{
    // next only moves forward, so each move is applied once per place call.
    for (; next < moves.size() && moves[next].sample <= position; ++next)
        moves[next].change.applyTo(processor);
}

juce::int64 Automation::samplesUntilNext(juce::int64 position) const
{
    // Zero or less when a move is already due.
    return next < moves.size() ? moves[next].sample - position : never;
}
} // namespace trillix::render
