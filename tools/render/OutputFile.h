#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace trillix::render
{
// A new file written under a short hidden temporary name in its target's folder and moved over
// the target only when it is complete. Every write, the final flush, the sync to disk and the
// close are checked; any failure throws RenderError with one sentence, and the temporary file
// is removed with this object unless it was moved into place. The file that the target name
// held before is therefore never touched by a failed or interrupted render.
class OutputFile
{
public:
    explicit OutputFile(const juce::File& target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void append(const void* data, size_t size);
    // Rewrites bytes already appended, such as a header whose sizes are known only at the end.
    void overwrite(juce::int64 offset, const void* data, size_t size);
    juce::int64 size() const { return length; }

    // Writes out everything, syncs it to the disk and closes the file, still under its
    // temporary name.
    void close();
    // Moves the closed file over the target.
    void moveIntoPlace();

    const juce::File& target() const { return targetFile; }

    // The hidden names these files take while they are written: "." + this + 8 hex digits.
    static constexpr const char* temporaryPrefix = ".trillix-";

private:
    void flushBuffer();
    void writeAll(juce::int64 offset, const char* data, size_t size);
    [[noreturn]] void fail(int errorNumber) const;

    juce::File targetFile;
    juce::File temporary;
    bool targetExisted = false;
    int handle = -1;
    std::vector<char> buffer;
    juce::int64 bufferOffset = 0;
    juce::int64 length = 0;
    bool placed = false;
};
} // namespace trillix::render
