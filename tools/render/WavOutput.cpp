#include "WavOutput.h"

#include "RenderError.h"

namespace trillix::render
{
namespace
{
RenderError notWritten(const juce::File& target)
{
    return RenderError(quoted(target.getFullPathName()) + " could not be written; check that its folder is " +
                       "writable and has space.");
}
} // namespace

WavOutput::WavOutput(const juce::File& target, double sampleRate, int numChannels, int bitsPerSample)
    : targetFile(target)
    , temporary(target, juce::TemporaryFile::useHiddenFile)
    , measured(sampleRate)
{
    auto stream = temporary.getFile().createOutputStream();
    if (stream == nullptr)
        throw notWritten(target);

    juce::WavAudioFormat wav;
    writer.reset(wav.createWriterFor(stream.get(), sampleRate, static_cast<unsigned int>(numChannels),
                                     bitsPerSample, {}, 0));
    if (writer == nullptr)
        throw notWritten(target);
    stream.release(); // the writer owns the stream now
}

WavOutput::~WavOutput()
{
    writer.reset();
    temporary.deleteTemporaryFile();
}

void WavOutput::write(const juce::AudioBuffer<float>& buffer, int start, int n)
{
    if (n <= 0)
        return;
    if (!writer->writeFromAudioSampleBuffer(buffer, start, n))
        throw notWritten(targetFile);
    measured.add(buffer, start, n);
}

void WavOutput::commit()
{
    // Closing the writer completes the WAV header and flushes the stream.
    const auto flushed = writer->flush();
    writer.reset();
    if (!flushed || !temporary.overwriteTargetFileWithTemporary())
        throw notWritten(targetFile);
}
} // namespace trillix::render
