/*
 * Turns the program's arguments into a RenderRequest, checking only their form: option names,
 * numbers, ranges and which options go together. ArgumentCursor walks the arguments and hands out
 * each option's value, either attached as "--name=value" or taken from the next argument.
 * parseCommandLine dispatches on each option name, and checkCombination runs last on the finished
 * request. Every problem becomes a RenderError of one sentence, built from a sentence start and
 * the offending text.
 */
#include "CommandLine.h"

#include "RenderError.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace trillix::render
{
namespace
{
// The number the whole text spells, or nothing when any of it is not part of a number.
std::optional<double> wholeNumber(const juce::String& text)
{
    // strtod must consume the whole trimmed text, so "12abc" gives nothing, while a sign or an
    // exponent such as "1e2" passes and is judged by the range checks; infinities and NaN are
    // refused.
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return std::nullopt;
    char* end = nullptr;
    const auto value = std::strtod(trimmed.c_str(), &end);
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double numberIn(const juce::String& text, double lowest, double highest, bool lowestIncluded,
                const juce::String& sentenceStart)
{
    const auto value = wholeNumber(text);
    // The low end can be open: for --tempo, 1 is refused while 1.5 passes. The error appends ",
    // not "text"." to the sentence start.
    if (!value || *value > highest || *value < lowest || (!lowestIncluded && *value == lowest))
        throw RenderError(sentenceStart + ", not " + quoted(text) + ".");
    return *value;
}

int wholeNumberIn(const juce::String& text, int lowest, int highest, const juce::String& sentenceStart)
{
    const auto value = numberIn(text, lowest, highest, true, sentenceStart);
    // The range is checked first, so "2.5" fails only here, and "1e3" passes as 1000.
    if (value != std::floor(value))
        throw RenderError(sentenceStart + ", not " + quoted(text) + ".");
    return static_cast<int>(value);
}

// Walks the arguments, splitting "--name=value" so both spellings of an option work.
class ArgumentCursor
{
public:
    explicit ArgumentCursor(const juce::StringArray& arguments)
        : items(arguments)
    {
    }

    // attached is cleared on every step, so a value given as "--name=value" never carries over to
    // the next option. Only arguments starting with "--" are split, so "-o=x" stays one unknown
    // option.
    bool next()
    {
        if (index >= items.size())
            return false;
        const auto& item = items[index++];
        attached.reset();
        name = item;
        if (item.startsWith("--") && item.containsChar('='))
        {
            name = item.upToFirstOccurrenceOf("=", false, false);
            attached = item.fromFirstOccurrenceOf("=", false, false);
        }
        return true;
    }

    const juce::String& option() const { return name; }

    juce::String value(const juce::String& example)
    {
        // An attached value comes first; otherwise the next argument is consumed even when it
        // looks like an option, so "-o --quiet" names a file "--quiet". An empty attached value,
        // as in "--tempo=", and a missing last value both throw.
        const auto given = attached ? *attached : index < items.size() ? items[index++] : juce::String();
        if (given.isEmpty())
            throw RenderError(name + " needs a value, as in " + name + " " + example + ".");
        return given;
    }

private:
    // A reference, so the array must outlive the cursor, as it does in parseCommandLine.
    const juce::StringArray& items;
    int index = 0;
    juce::String name;
    std::optional<juce::String> attached;
};

// "512", or "17,300,64" for a host whose blocks vary.
std::vector<int> blockSizes(const juce::String& text)
{
    std::vector<int> sizes;
    for (const auto& size : juce::StringArray::fromTokens(text, ",", ""))
        sizes.push_back(wholeNumberIn(size, 1, 65536,
                                      "The block size must be a whole number of samples from 1 to 65536"));
    return sizes;
}

void checkCombination(const RenderRequest& request)
{
    // presetFile counts as given when it differs from a default-constructed File, which only
    // --preset-file changes.
    if (request.allPresets && (request.preset || request.presetFile != juce::File()))
        throw RenderError(
            "--all-presets renders every factory preset, so it cannot be combined with --preset "
            "or --preset-file.");
    if (request.preset && request.presetFile != juce::File())
        throw RenderError("Choose either --preset or --preset-file, not both.");
}
} // namespace

RenderRequest parseCommandLine(const juce::StringArray& arguments)
{
    RenderRequest request;
    ArgumentCursor cursor(arguments);
    // Relative paths are resolved against the working folder at parse time; getChildFile keeps
    // absolute paths as they are.
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    while (cursor.next())
    {
        // A repeated option keeps its last value, except --set, --automate and --live, which add
        // to their lists.
        const auto& option = cursor.option();
        if (option == "-h" || option == "--help")
            request.action = RenderRequest::Action::showHelp;
        else if (option == "--list-presets")
            request.action = RenderRequest::Action::listPresets;
        else if (option == "-o" || option == "--output")
            request.output = cwd.getChildFile(cursor.value("out.wav"));
        else if (option == "-p" || option == "--preset")
            request.preset = cursor.value("\"Voice / Demo Scene\"");
        else if (option == "--preset-file")
            request.presetFile = cwd.getChildFile(cursor.value("mine.tovalinpreset"));
        else if (option == "--all-presets")
            request.allPresets = true;
        else if (option == "--overwrite")
            request.overwrite = true;
        else if (option == "-s" || option == "--set")
            request.changes.add(cursor.value("chip=80%"));
        else if (option == "--automate")
            request.automation.add(cursor.value("chip=80%@2.5"));
        else if (option == "--live")
            request.changes.add("live=" + cursor.value("on"));
        else if (option == "--tempo")
            request.tempo = numberIn(cursor.value("120"), 1.0, 999.0, false,
                                     "The tempo must be a number of beats per minute above 1 and up to 999");
        else if (option == "--block")
            request.blockSizes = blockSizes(cursor.value("512"));
        else if (option == "--tail")
            request.longestTailSeconds = numberIn(cursor.value("16"), 0.0, 60.0, true,
                                                  "The tail must be a number of seconds from 0 to 60");
        else if (option == "--bits")
        {
            const auto bits = cursor.value("24");
            // Compared as exact text, so "024" or "24.0" is refused.
            if (bits != "16" && bits != "24" && bits != "32")
                throw RenderError("The output bit depth must be 16, 24 or 32, not " + quoted(bits) + ".");
            request.bitsPerSample = bits.getIntValue();
        }
        else if (option == "--keep-latency")
            request.compensateLatency = false;
        else if (option == "-q" || option == "--quiet")
            request.quiet = true;
        else if (option.startsWith("-") && option.length() > 1)
            throw RenderError(quoted(option) + " is not an option; trillix-render --help lists them all.");
        else if (option.isEmpty())
            throw RenderError("An empty argument was given where the input file's name belongs.");
        else if (request.input != juce::File())
            throw RenderError("Only one input file can be rendered at a time, but " + quoted(option) +
                              " was given as well.");
        else
            request.input = cwd.getChildFile(option);
    }

    // Runs after every argument is read, so the order of the conflicting options on the line does
    // not matter.
    checkCombination(request);
    return request;
}

juce::String usageText()
{
    return R"(Usage: trillix-render [INPUT] [options]

Renders INPUT (WAV, AIFF or FLAC, mono or stereo) through Trillix 8-Bit Effect and writes a WAV
file at the input's sample rate and channel count. Without INPUT it renders a built-in demo
phrase (a sung melody at 48 kHz).

  -o, --output PATH        the output WAV file, or the output folder with --all-presets
                           (default: INPUT-trillix.wav next to the input, trillix-demo.wav here)
  -p, --preset PRESET      a factory preset by name ("Voice / Demo Scene" or "Demo Scene") or number
      --preset-file FILE   a ".tovalinpreset" user preset
      --all-presets        render through every factory preset, one file each, into a folder
      --overwrite          let --all-presets replace files of the same names in that folder
  -s, --set ID=VALUE       set one parameter in its own text form, after the preset:
                           chip=80%  type="Handheld"  input=-6dB  octave="+1 oct"  bypass=On
      --automate ID=VALUE@SECONDS
                           move one parameter at a time into the input, as a host's
                           automation does (repeat it for more moves): chip=0%@1.5
      --live on|off        LIVE mode: no look-ahead (default off)
      --tempo BPM          the host tempo the echo follows (default 120)
      --block SAMPLES      the host block size (default 512); several, as in 17,300,64,
                           are used in turn, as by a host whose blocks vary
      --keep-latency       keep the 60 ms look-ahead in the output instead of removing it
      --tail SECONDS       the longest echo tail to render after the input (default 16)
      --bits 16|24|32      output sample format; 32 is floating point (default 24)
      --list-presets       print the factory presets and exit
  -q, --quiet              no progress bar
  -h, --help               this text

Parameters: chip, crunch, echo, mix (percent), octave ("-1 oct", "0", "+1 oct"),
type ("Handheld", "Home 8-bit", "16-bit era"), input, output (dB), bypass, live (On, Off).
)";
}
} // namespace trillix::render
