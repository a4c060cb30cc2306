/*
 * Writes and reads audio files through JUCE's format classes. Writing picks AIFF, FLAC or WAV from
 * the file's extension, while reading lets a format manager with the basic formats open the file.
 */
#include "AudioFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace trillix::test
{
namespace
{
std::unique_ptr<juce::AudioFormat> formatFor(const juce::File& file)
{
    // Any other extension, or none, is written as WAV.
    if (file.hasFileExtension("aif;aiff"))
        return std::make_unique<juce::AiffAudioFormat>();
    if (file.hasFileExtension("flac"))
        return std::make_unique<juce::FlacAudioFormat>();
    return std::make_unique<juce::WavAudioFormat>();
}
} // namespace

void writeAudioFile(const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                    int bitsPerSample)
{
    // A JUCE file output stream opens an existing file at its end, so the old file is removed
    // first.
    file.deleteFile();
    const auto format = formatFor(file);
    auto stream = file.createOutputStream();
    jassert(stream != nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned int>(samples.getNumChannels()), bitsPerSample, {}, 0));
    jassert(writer != nullptr);
    // From here on the writer owns the stream, and it closes the stream when it is destroyed at
    // the end of this function.
    stream.release();
    writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples());
}

AudioFile readAudioFile(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    AudioFile result;
    // An unreadable file yields an empty buffer, with rate and bit depth left at zero.
    if (reader == nullptr)
        return result;
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = static_cast<int>(reader->bitsPerSample);
    result.samples.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&result.samples, 0, result.samples.getNumSamples(), 0, true, true);
    return result;
}
} // namespace trillix::test
