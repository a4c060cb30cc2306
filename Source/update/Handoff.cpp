#include "update/Handoff.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#if JUCE_MAC
#include <crt_externs.h>
// Loadable bundles on macOS cannot link the environment pointer directly.
#define environ (*_NSGetEnviron())
#else
extern char** environ;
#endif

namespace fennick::update
{
namespace
{
constexpr int answerWaitMilliseconds = 10000;

// Starts the program without a shell (posix_spawn is safe in a process with many threads, where
// forking is not) and waits for its exit status. An opener that is still running when the wait
// ends has taken the file. False when it could not start or said it failed.
bool runOpener(const juce::StringArray& arguments)
{
    std::vector<std::string> words;
    for (const auto& argument : arguments)
        words.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;

    for (int waited = 0; waited < answerWaitMilliseconds; waited += 20)
    {
        int status = 0;
        const auto result = ::waitpid(child, &status, WNOHANG);
        if (result == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (result < 0 && errno != EINTR)
            return false;
        juce::Thread::sleep(20);
    }
    return true;
}
} // namespace

juce::String launchInstaller(const juce::File& file)
{
#if JUCE_MAC
    if (!runOpener({"/usr/bin/open", "-b", "com.apple.installer", file.getFullPathName()}))
        return "macOS would not open the installer";
#else
    if (!runOpener({"xdg-open", file.getParentDirectory().getFullPathName()}))
        return "no file manager could be started";
#endif
    return {};
}

HandoffWords handoffWords(const juce::String& name, const juce::String& version, const juce::String& fileName)
{
#if JUCE_MAC
    juce::ignoreUnused(fileName);
    return {"The installer opens next. Save your session and quit your DAW (and any other app using " + name +
                ") before you click Install -- a plug-in that is in use cannot be replaced.",
            "Open the installer", "The installer is open",
            "Save your work, close your DAW, then follow the installer's steps. " + name + " " + version +
                " is ready the next time you open your DAW.",
            "The installer didn't open"};
#else
    return {"The folder with the download opens next. Save your session and quit your DAW (and any other app "
            "using " +
                name + ") before you unpack " + fileName + " -- a plug-in that is in use cannot be replaced.",
            "Open the download folder", "The download folder is open",
            "Save your work, close your DAW, then unpack " + fileName + " and follow its install steps. " +
                name + " " + version + " is ready the next time you open your DAW.",
            "The download folder didn't open"};
#endif
}
} // namespace fennick::update
