/*
 * Opens an input path read-only without blocking, checks through the open descriptor that it is a
 * regular file, and turns each failure into a RenderError sentence saying what the path is
 * instead. The constructor keeps the descriptor and the size from fstat, and stream() hands both
 * to a Stream. Each Stream reads with pread at its own position, so streams never share a file
 * offset. The descriptor is closed when the InputFile is destroyed, so a Stream must not outlive
 * the InputFile that made it.
 */
#include "InputFile.h"

#include "Interruption.h"
#include "RenderError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trillix::render
{
namespace
{
// Describes a non-regular file for the refusal sentence; any mode not matched here falls to the
// general phrase.
juce::String whatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something other than a file";
}
} // namespace

InputFile::InputFile(const juce::File& file, const juce::String& kind)
    : name(file.getFullPathName())
{
    const auto path = quoted(file.getFullPathName());
    // O_NONBLOCK: opening a pipe with no writer, or some devices, would otherwise wait forever.
    handle = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (handle < 0)
    {
        // errno is copied at once because building the message calls other code that may change
        // it.
        const auto error = errno;
        if (error == ENOENT)
            throw RenderError(path + " could not be found.");
        // A folder may be refused here or, if it opens, by the S_ISREG check below; both give a
        // sentence of the same kind.
        if (error == EISDIR)
            throw RenderError(path + " is a folder, not " + kind + ".");
        throw RenderError(path + " could not be opened: " + systemReason(error) + ".");
    }

    struct stat status = {};
    if (::fstat(handle, &status) != 0)
    {
        const auto error = errno;
        ::close(handle);
        throw RenderError(path + " could not be opened: " + systemReason(error) + ".");
    }
    // This is checked on the descriptor rather than the name, so the file that passes is the one
    // that is later read.
    if (!S_ISREG(status.st_mode))
    {
        ::close(handle);
        throw RenderError(path + " is " + whatItIs(status.st_mode) + ", not " + kind + ".");
    }

    // A regular file never blocks, but reads should wait for the disk like any others.
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    bytes = static_cast<juce::int64>(status.st_size);
}

InputFile::~InputFile()
{
    if (handle >= 0)
        ::close(handle);
}

std::unique_ptr<InputFile::Stream> InputFile::stream() const
{
    return std::make_unique<Stream>(handle, bytes);
}

InputFile::Stream::Stream(int descriptor, juce::int64 length)
    : handle(descriptor)
    , size(length)
{
}

int InputFile::Stream::read(void* destination, int maxBytes)
{
    auto* target = static_cast<char*>(destination);
    int done = 0;
    // Loops because pread may return fewer bytes than were asked for.
    while (done < maxBytes)
    {
        const auto got =
            ::pread(handle, target + done, static_cast<size_t>(maxBytes - done), position + done);
        if (got > 0)
        {
            done += static_cast<int>(got);
            continue;
        }
        // A read interrupted by a signal is retried unless a stop was requested; in that case the
        // loop ends with what it has.
        if (got < 0 && errno == EINTR && !interruption::requested())
            continue;
        // Only the first error is kept, and a return of 0 (end of file) records nothing here.
        if (got < 0 && problem.isEmpty())
            problem = systemReason(errno);
        break;
    }
    // Example: size 1000, position 900, maxBytes 200, and pread returns 50 then 0. That gives done
    // 50, and 950 < 1000, so the shrink is recorded. Reading from position 1000 or beyond is not a
    // failure.
    if (position + done < size && done < maxBytes && problem.isEmpty())
        problem = "the file got shorter while it was being read";
    position += done;
    return done;
}

bool InputFile::Stream::setPosition(juce::int64 newPosition)
{
    // Negative positions clamp to 0, and positions past the end are accepted; later reads there
    // return 0 bytes.
    position = juce::jmax<juce::int64>(0, newPosition);
    return true;
}
} // namespace trillix::render
