#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace trillix::render
{
// A file the renderer reads, opened without blocking: a pipe or a device named as an input is
// refused at once with one sentence instead of waiting for a writer that may never come. The
// descriptor stays open, so what is checked is what is read, whatever happens to the name.
class InputFile
{
public:
    // Throws RenderError with one sentence when the path is missing, unreadable, a folder or
    // anything other than a regular file. `kind` names what the file should be ("an audio file").
    InputFile(const juce::File& file, const juce::String& kind);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    juce::int64 size() const { return bytes; }
    const juce::String& path() const { return name; }

    // A stream over the open file. Read errors, and the file getting shorter while it is read,
    // are remembered by the stream (`failure()`), because JUCE's readers fill what they could
    // not read with silence.
    class Stream;
    std::unique_ptr<Stream> stream() const;

    // The descriptor itself, for readers that want one; it stays owned by this object.
    int descriptor() const { return handle; }

private:
    juce::String name;
    int handle = -1;
    juce::int64 bytes = 0;
};

class InputFile::Stream : public juce::InputStream
{
public:
    Stream(int descriptor, juce::int64 size);

    juce::int64 getTotalLength() override { return size; }
    bool isExhausted() override { return position >= size; }
    int read(void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition(juce::int64 newPosition) override;

    // Why reading went wrong, as words for a sentence; empty while all is well.
    const juce::String& failure() const { return problem; }

private:
    int handle;
    juce::int64 size;
    juce::int64 position = 0;
    juce::String problem;
};
} // namespace trillix::render
