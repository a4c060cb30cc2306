/*
 * Prepares a private place for update downloads and checks what arrives there. makeDownloadFolder
 * secures the root, clears the product's older folders and creates a new randomly named one;
 * installerFileName names the file from the list's facts, and matchesList compares its size and
 * SHA-256 with the list's values. Folder checks use POSIX calls directly so links and ownership
 * can be tested.
 */
#include "update/DownloadFolder.h"

#include <juce_cryptography/juce_cryptography.h>
#include <sodium.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace fennick::update
{
namespace
{
// Creates the folder with owner-only access, or accepts an existing one when it is a real
// folder (not a link) owned by this user.
bool privateFolder(const juce::File& folder, bool mayExist)
{
    const auto path = folder.getFullPathName().toStdString();
    // A folder this call creates needs no checks, since it was made here with at most 0700.
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    if (errno != EEXIST || !mayExist)
        return false;

    struct stat info
    {
    };
    // lstat does not follow links, so a link to a folder fails S_ISDIR; a folder owned by another
    // user is refused as well.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // An own folder with wider rights is narrowed to 0700 rather than refused.
    return (info.st_mode & 0777) == 0700 || ::chmod(path.c_str(), 0700) == 0;
}

juce::String randomName(const juce::String& productKey)
{
    std::uint64_t number = 0;
    // Draws on libsodium, which makeDownloadFolder initialises before any name is made.
    randombytes_buf(&number, sizeof number);
    return productKey + "-" + juce::String::toHexString(static_cast<juce::int64>(number));
}
} // namespace

std::optional<juce::File> makeDownloadFolder(const juce::File& root, const juce::String& productKey)
{
    if (sodium_init() < 0 || !root.getParentDirectory().isDirectory() || !privateFolder(root, true))
        return std::nullopt;

    // Folders matching the product key and a dash are removed whole, with any earlier download
    // inside.
    for (const auto& earlier : root.findChildFiles(juce::File::findDirectories, false, productKey + "-*"))
        earlier.deleteRecursively(false);

    // mayExist is false here, so a name that already exists is retried with a new number, up to 16
    // times.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto folder = root.getChildFile(randomName(productKey));
        if (privateFolder(folder, false))
            return folder;
    }
    return std::nullopt;
}

juce::String installerFileName(const juce::String& productKey, const juce::String& version,
                               const juce::String& platformKey)
{
    if (platformKey.startsWith("mac"))
        return productKey + "-" + version + ".pkg";
    if (platformKey.startsWith("linux"))
        return productKey + "-" + version + "-" + platformKey + ".tar.gz";
    // Any platform key not starting with "mac" or "linux" gets the "-Setup.exe" name.
    return productKey + "-" + version + "-Setup.exe";
}

juce::String sha256Of(const juce::File& file)
{
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return {};
    return juce::SHA256(in).toHexString().toLowerCase();
}

bool matchesList(const juce::File& file, juce::int64 size, const juce::String& sha256)
{
    // The size is compared first, so a file of the wrong size is never hashed; the list's digest
    // is lowercased to match sha256Of.
    return file.existsAsFile() && file.getSize() == size && sha256Of(file) == sha256.toLowerCase();
}
} // namespace fennick::update
