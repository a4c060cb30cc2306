/*
 * Declares one reader per format: WAV and AIFF work from header bytes, while FLAC takes the open
 * file because it is decoded in full.
 */
#pragma once

#include "AudioFileLayout.h"
#include "FileBytes.h"

#include "../RenderError.h"

// The per-format header checks behind inspectAudioFile().
namespace trillix::render::formats
{
AudioFileLayout readWav(const FileBytes& bytes, const juce::String& path);
AudioFileLayout readAiff(const FileBytes& bytes, const juce::String& path);
AudioFileLayout readFlac(const InputFile& file, const juce::String& path);
} // namespace trillix::render::formats
