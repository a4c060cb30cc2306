/*
 * Reads and writes the signer's key files. readKeyBytes loads a file through readBytes, drops one
 * final line feed, checks the rest with isHex64 and turns each digit pair into a byte. As a
 * result, readPublicKey and readSeed differ only in their error wording. hexLine writes the
 * matching format. refuseExisting and writeNewFile keep key creation from replacing anything, and
 * every failure is thrown as ToolError.
 */
#include "KeyFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace signer
{
namespace
{
std::array<unsigned char, 32> readKeyBytes(const juce::File& file, const char* what)
{
    const auto text = readBytes(file).toString();
    // Only a single final line feed is removed; any other trailing character remains part of the
    // digits being checked.
    const auto digits = text.endsWithChar('\n') ? text.dropLastCharacters(1) : text;
    if (!fennick::update::core_detail::isHex64(digits))
        throw ToolError(file.getFullPathName() + " does not hold " + what +
                        " as 64 lowercase hexadecimal digits");

    std::array<unsigned char, 32> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(
            digits.substring(static_cast<int>(2 * i), static_cast<int>(2 * i + 2)).getHexValue32());
    return bytes;
}
} // namespace

juce::String hexLine(const unsigned char* bytes, size_t count)
{
    // A group size of 0 puts no separators between bytes. Lowercasing matches what readKeyBytes
    // accepts.
    return juce::String::toHexString(bytes, static_cast<int>(count), 0).toLowerCase() + "\n";
}

fennick::update::PublicKey readPublicKey(const juce::File& file)
{
    return readKeyBytes(file, "a public key");
}

Seed readSeed(const juce::File& file)
{
    return readKeyBytes(file, "a private key");
}

juce::MemoryBlock readBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes))
        throw ToolError("could not read " + file.getFullPathName());
    return bytes;
}

void refuseExisting(const juce::File& file)
{
    // The link check also catches a symbolic link whose target is missing, which exists() does not
    // report.
    if (file.exists() || file.isSymbolicLink())
        throw ToolError(file.getFullPathName() + " already exists; it is not overwritten");
}

void writeNewFile(const juce::File& file, const juce::String& text, int mode)
{
    const auto path = file.getFullPathName().toStdString();
    // O_EXCL fails if the file appeared after refuseExisting, and O_NOFOLLOW refuses a link at the
    // final path component.
    const auto descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (descriptor < 0)
        throw ToolError("could not create " + file.getFullPathName());

    // Exactly this mode, whatever the caller's umask.
    const auto bytes = text.toStdString();
    const auto modeSet = ::fchmod(descriptor, static_cast<mode_t>(mode)) == 0;
    const auto written = ::write(descriptor, bytes.data(), bytes.size());
    const auto closed = ::close(descriptor);
    // A short write counts as a failure, just like a failed fchmod or close.
    if (!modeSet || written != static_cast<ssize_t>(bytes.size()) || closed != 0)
        throw ToolError("could not write " + file.getFullPathName());
}
} // namespace signer
