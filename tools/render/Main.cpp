#include "CommandLine.h"
#include "Interruption.h"
#include "RenderError.h"
#include "RenderSession.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace
{
// A standard stream the caller closed would otherwise be the number the next opened file gets,
// and summary lines would land inside an output. It reads from and writes to nothing instead;
// the standard output then reports failure like a closed pipe does.
void keepStandardStreamsOccupied()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream)
        if (::fcntl(stream, F_GETFD) < 0)
        {
            // open() takes the lowest free number, which is this one.
            ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (stream == STDOUT_FILENO)
                std::cout.setstate(std::ios::badbit);
        }
}

// Arguments that are not UTF-8 (a file name in another encoding) cannot be handled faithfully.
juce::String argumentText(const char* argument)
{
    if (!juce::CharPointer_UTF8::isValidString(argument, static_cast<int>(std::strlen(argument))))
    {
        juce::String shown;
        for (auto* c = reinterpret_cast<const unsigned char*>(argument); *c != 0; ++c)
            shown << (*c < 0x80 && *c >= 0x20 ? juce::String::charToString(static_cast<juce::juce_wchar>(*c))
                                              : "\\x" + juce::String::toHexString(static_cast<int>(*c)));
        throw trillix::render::RenderError("The argument \"" + shown +
                                           "\" is not valid UTF-8; file names and values must be UTF-8.");
    }
    return juce::CharPointer_UTF8(argument);
}
} // namespace

// trillix-render: renders audio files through the plug-in's own processor, offline.
int main(int argc, char* argv[])
{
    using namespace trillix::render;
    keepStandardStreamsOccupied();
    interruption::catchSignals();

    try
    {
        juce::StringArray arguments;
        for (int i = 1; i < argc; ++i)
            arguments.add(argumentText(argv[i]));

        const auto request = parseCommandLine(arguments);
        if (request.action == RenderRequest::Action::showHelp)
        {
            std::cout << usageText() << std::flush;
            return std::cout ? 0 : 1;
        }

        // The processor's parameters and timers need JUCE's message manager.
        juce::ScopedJuceInitialiser_GUI juce;
        return RenderSession(request).run();
    }
    catch (const RenderError& error)
    {
        std::cerr << "trillix-render: " << error.what() << std::endl;
    }
    catch (const std::exception& error)
    {
        std::cerr << "trillix-render: the render failed (" << error.what() << ")." << std::endl;
    }
    return 1;
}
