#include "ToolProcess.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trillix::test
{
ToolProcess::ToolProcess(const std::vector<std::string>& arguments, const juce::File& workingFolder)
    : outFile(juce::File::createTempFile(".out"))
    , errFile(juce::File::createTempFile(".err"))
{
    std::vector<std::string> command{TRILLIX_RENDER_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto folder = workingFolder.getFullPathName().toStdString();
    const auto outPath = outFile.getFullPathName().toStdString();
    const auto errPath = errFile.getFullPathName().toStdString();

    pid = fork();
    if (pid == 0)
    {
        // Only async-signal-safe calls between fork and exec.
        const auto out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto nothing = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || nothing < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(nothing, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

ToolProcess::~ToolProcess()
{
    if (!finished && pid > 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    outFile.deleteFile();
    errFile.deleteFile();
}

void ToolProcess::sendSignal(int signalNumber) const
{
    if (!finished && pid > 0)
        kill(pid, signalNumber);
}

ToolResult ToolProcess::wait()
{
    ToolResult result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    finished = true;
    result.out = outFile.loadFileAsString().toStdString();
    result.err = errFile.loadFileAsString().toStdString();
    return result;
}

ToolResult runTool(const std::vector<std::string>& arguments, const juce::File& workingFolder)
{
    return ToolProcess(arguments, workingFolder).wait();
}
} // namespace trillix::test
