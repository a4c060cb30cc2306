#pragma once

#include "update/Manifest.h"

#include <array>
#include <stdexcept>

namespace signer
{
// A failure the tool reports on its error output before it exits with status 2.
class ToolError : public std::runtime_error
{
public:
    explicit ToolError(const juce::String& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

using Seed = std::array<unsigned char, 32>;

// The bytes as lowercase hexadecimal digits and a line feed.
juce::String hexLine(const unsigned char* bytes, size_t count);

// 64 lowercase hexadecimal digits, optionally followed by a line feed.
fennick::update::PublicKey readPublicKey(const juce::File& file);
Seed readSeed(const juce::File& file);

juce::MemoryBlock readBytes(const juce::File& file);
void refuseExisting(const juce::File& file);

// Creates the file (never replacing one) with the access mode and writes the text.
void writeNewFile(const juce::File& file, const juce::String& text, int mode);
} // namespace signer
