/*
 * Writes a new file under a random hidden sibling name, buffering appends and writing them with
 * pwrite at tracked offsets, then syncs, closes and renames it over the target. Calls must go
 * append or overwrite, then close, then moveIntoPlace. The destructor closes any open descriptor
 * and unlinks the temporary name unless the rename succeeded. Every failure goes through fail(),
 * and its sentence says whether a file already held the target name.
 */
#include "OutputFile.h"

#include "Interruption.h"
#include "RenderError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trillix::render
{
namespace
{
// 262144 bytes (256 KiB) of appends are gathered before one write.
constexpr size_t bufferSize = 1 << 18;

bool exists(const juce::File& file)
{
    struct stat status = {};
    // lstat is used, so a dangling symbolic link at the target still counts as existing.
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0;
}

// Syncs the folder so that the rename itself reaches the disk; errors here are ignored.
void syncFolder(const juce::File& folder)
{
    const auto handle = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0)
    {
        ::fsync(handle);
        ::close(handle);
    }
}
} // namespace

OutputFile::OutputFile(const juce::File& target)
    : targetFile(target)
    , targetExisted(exists(target))
{
    // A short name of fixed length, so any target name that fits the folder also fits here.
    auto& random = juce::Random::getSystemRandom();
    // Because of O_EXCL, a name that is already taken fails with EEXIST, and the next attempt
    // tries a new random name. Any other error throws at once, and 100 collisions in a row throw
    // EEXIST.
    for (int attempt = 0; attempt < 100 && handle < 0; ++attempt)
    {
        const auto suffix = juce::String::toHexString(random.nextInt()).paddedLeft('0', 8);
        temporary = target.getSiblingFile(temporaryPrefix + suffix);
        handle =
            ::open(temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle < 0 && errno != EEXIST)
            fail(errno);
    }
    if (handle < 0)
        fail(EEXIST);
    buffer.reserve(bufferSize);
}

OutputFile::~OutputFile()
{
    if (handle >= 0)
        ::close(handle);
    // After moveIntoPlace the temporary name is gone, so placed skips the unlink.
    if (!placed)
        ::unlink(temporary.getFullPathName().toRawUTF8());
}

void OutputFile::fail(int errorNumber) const
{
    throw RenderError(quoted(targetFile.getFullPathName()) +
                      " could not be written: " + systemReason(errorNumber) +
                      (targetExisted ? "; the file already there was left as it was."
                                     : "; nothing was saved under that name."));
}

void OutputFile::writeAll(juce::int64 offset, const char* data, size_t size)
{
    while (size > 0)
    {
        // Writes at an explicit offset, so the descriptor's own position never matters and
        // overwrite can go back to earlier bytes.
        const auto written = ::pwrite(handle, data, size, offset);
        if (written < 0)
        {
            // An interrupted write is retried, unless a stop was requested; then stopWhenRequested
            // throws and the destructor removes the temporary file.
            if (errno == EINTR)
            {
                interruption::stopWhenRequested();
                continue;
            }
            fail(errno);
        }
        // A write of zero bytes would loop forever, so it is reported as a full disk.
        if (written == 0)
            fail(ENOSPC);
        data += written;
        offset += written;
        size -= static_cast<size_t>(written);
    }
}

void OutputFile::flushBuffer()
{
    writeAll(bufferOffset, buffer.data(), buffer.size());
    // bufferOffset is the file offset of the buffer's first byte.
    bufferOffset += static_cast<juce::int64>(buffer.size());
    buffer.clear();
}

void OutputFile::append(const void* data, size_t size)
{
    // Example: the buffer holds 200000 bytes and 100000 more arrive; 300000 > 262144, so the
    // buffer is written first. A chunk larger than the buffer then bypasses it, and the bytes stay
    // in order.
    if (buffer.size() + size > bufferSize)
        flushBuffer();
    if (size > bufferSize)
    {
        writeAll(bufferOffset, static_cast<const char*>(data), size);
        bufferOffset += static_cast<juce::int64>(size);
    }
    else
    {
        const auto* bytes = static_cast<const char*>(data);
        buffer.insert(buffer.end(), bytes, bytes + size);
    }
    length += static_cast<juce::int64>(size);
}

void OutputFile::overwrite(juce::int64 offset, const void* data, size_t size)
{
    // Flushing first means a later flush cannot write stale buffered bytes over the rewritten
    // ones.
    flushBuffer();
    writeAll(offset, static_cast<const char*>(data), size);
}

void OutputFile::close()
{
    flushBuffer();
    // Some file systems report a full disk or a failed device only when the data reaches it.
    if (::fsync(handle) != 0 && errno != EINVAL)
        fail(errno);
    // The handle is cleared before the check, so the destructor never closes it a second time.
    const auto result = ::close(handle);
    handle = -1;
    if (result != 0 && errno != EINTR)
        fail(errno);
    // Swapping with an empty vector frees the capacity, which clear() would keep.
    std::vector<char>().swap(buffer);
}

void OutputFile::moveIntoPlace()
{
    if (::rename(temporary.getFullPathName().toRawUTF8(), targetFile.getFullPathName().toRawUTF8()) != 0)
        fail(errno);
    placed = true;
    syncFolder(targetFile.getParentDirectory());
}
} // namespace trillix::render
