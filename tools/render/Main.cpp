#include "CommandLine.h"
#include "Interruption.h"
#include "RenderError.h"
#include "RenderSession.h"

#include <juce_events/juce_events.h>

#include <iostream>

// trillix-render: renders audio files through the plug-in's own processor, offline.
int main(int argc, char* argv[])
{
    using namespace trillix::render;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::CharPointer_UTF8(argv[i]));

    try
    {
        const auto request = parseCommandLine(arguments);
        if (request.action == RenderRequest::Action::showHelp)
        {
            std::cout << usageText();
            return 0;
        }

        interruption::catchSignals();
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
