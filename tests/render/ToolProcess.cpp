/*
 * Runs the render tool as a child process via fork and execv, with standard input from /dev/null
 * and standard output and error sent to temporary files. The constructor starts the process, and
 * wait or waitAtMost reap it through collect, which reads both files into a ToolResult. Collect
 * sets finished, so sendSignal and the destructor then leave the pid alone; otherwise the
 * destructor kills and reaps the child. The destructor always deletes the temporary files.
 */
#include "ToolProcess.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace trillix::test
{
namespace
{
constexpr uid_t nobody = 65534;
}

ToolProcess::ToolProcess(const std::vector<std::string>& arguments, const juce::File& workingFolder,
                         const ToolSetup& setup)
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
    int unread[2] = {-1, -1};
    // If the pipe can't be made, pid stays -1, and wait then returns a default ToolResult whose
    // exitCode is -1.
    if (setup.standardOutputClosed && pipe(unread) != 0)
        return;

    pid = fork();
    if (pid == 0)
    {
        // Only async-signal-safe calls between fork and exec.
        const auto out = setup.standardOutputClosed
                             ? unread[1]
                             : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto nothing = open("/dev/null", O_RDONLY);
        // A failed setup exits with 127, so the parent can't tell it apart from a failed execv.
        if (out < 0 || err < 0 || nothing < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        if (setup.standardOutputClosed)
            close(unread[0]);
        dup2(nothing, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (setup.fileSizeLimit)
        {
            // Soft and hard limits are equal, so the tool can't raise its own limit.
            const rlimit limit{static_cast<rlim_t>(*setup.fileSizeLimit),
                               static_cast<rlim_t>(*setup.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
        }
        // The group is dropped first, because once the uid is no longer root, setgid would be
        // refused.
        if (setup.asUnprivilegedUser && geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (setup.standardOutputClosed)
    {
        // The reading end goes away before the tool writes anything, as when a pager quits.
        close(unread[0]);
        // With no read end left open anywhere, the tool's writes to standard output fail with
        // SIGPIPE or EPIPE.
        close(unread[1]);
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

ToolResult ToolProcess::collect(int status)
{
    ToolResult result;
    // Uses the shell convention for signals, so a child killed by SIGKILL (9) reports 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    finished = true;
    result.out = outFile.loadFileAsString().toStdString();
    result.err = errFile.loadFileAsString().toStdString();
    return result;
}

ToolResult ToolProcess::wait()
{
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        return collect(status);
    // If waitpid fails, finished is still set, so the destructor sends no kill to a pid that was
    // never reaped here.
    finished = true;
    return {};
}

std::optional<ToolResult> ToolProcess::waitAtMost(std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (pid > 0 && std::chrono::steady_clock::now() < end)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return collect(status);
        // Polls every 20 ms, so the limit may be overshot by up to one interval.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt; // the destructor kills it
}

ToolResult runTool(const std::vector<std::string>& arguments, const juce::File& workingFolder,
                   const ToolSetup& setup)
{
    return ToolProcess(arguments, workingFolder, setup).wait();
}
} // namespace trillix::test
