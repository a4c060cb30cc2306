/*
 * Runs ldd on each shipped binary, reduces its output to library file names with loadedLibraries,
 * and checks with missingFrom that every name appears as text in the notices file, which is read
 * once into a namespace-level string. One test checks the parsing against a fixed ldd sample.
 * Another checks that the notices also carry names of compiled-in components and the font, which
 * ldd cannot see. Bundle, binary and notices paths all come from build-time macros.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Every shared library a shipped binary loads must be named in the notices the overlay shows:
// adding a dependency without its licence text fails here. The names come from the system's
// dynamic loader (ldd), not from our build files.
namespace
{
// File names of the libraries in ldd's output, the kernel's virtual library left out.
juce::StringArray loadedLibraries(const juce::String& lddOutput)
{
    juce::StringArray names;
    for (const auto& line : juce::StringArray::fromLines(lddOutput))
    {
        // The first word is either the library name or, for libraries ldd lists without "=>", the
        // loader's full path. Lines without an "(0x" load address are skipped, which drops headers
        // and entries ldd could not resolve.
        const auto first = line.trim().upToFirstOccurrenceOf(" ", false, false);
        if (first.isEmpty() || !line.contains("(0x") || first.startsWith("linux-vdso"))
            continue;
        // Only the part after the last slash is kept, so "/lib64/ld-linux-x86-64.so.2" becomes
        // "ld-linux-x86-64.so.2", and each name is kept once.
        names.addIfNotAlreadyThere(first.fromLastOccurrenceOf("/", false, false));
    }
    return names;
}

// This is a plain substring search: a library counts as named if its file name appears anywhere in
// the notices. The missing names keep the order of the input list.
juce::StringArray missingFrom(const juce::String& notices, const juce::StringArray& libraries)
{
    juce::StringArray missing;
    for (const auto& library : libraries)
        if (!notices.contains(library))
            missing.add(library);
    return missing;
}

// If ldd cannot be started the result is an empty string, which leaves loadedLibraries with
// nothing and fails the libc check below. The wait afterwards is capped at 10 s.
juce::String runLdd(const juce::File& binary)
{
    juce::ChildProcess ldd;
    if (!ldd.start(juce::StringArray{"ldd", binary.getFullPathName()}))
        return {};
    auto output = ldd.readAllProcessOutput();
    ldd.waitForProcessToFinish(10000);
    return output;
}

// Every .so under the VST3 and LV2 bundles, searched recursively, plus the standalone executable.
// The test below expects three in all, so a bundle holding a second .so fails the count.
juce::Array<juce::File> shippedBinaries()
{
    juce::Array<juce::File> binaries;
    for (const auto* bundle : {TRILLIX_VST3_BUNDLE, TRILLIX_LV2_BUNDLE})
        binaries.addArray(juce::File(bundle).findChildFiles(juce::File::findFiles, true, "*.so"));
    binaries.add(juce::File(TRILLIX_STANDALONE_BINARY));
    return binaries;
}

// If the file is missing the string is empty, and the first assertion of the notices test reports
// the path.
const juce::String notices = juce::File(TRILLIX_NOTICES_FILE).loadFileAsString();
} // namespace

TEST(LinkedLibraries, LddOutputIsReadAsLibraryFileNames)
{
    const juce::String output = "\tlinux-vdso.so.1 (0x00007ffd)\n"
                                "\tlibcurl.so.4 => /lib/x86_64-linux-gnu/libcurl.so.4 (0x00007f01)\n"
                                "\t/lib64/ld-linux-x86-64.so.2 (0x00007f02)\n"
                                "\tlibwidget.so.7 => /usr/lib/libwidget.so.7 (0x00007f03)\n";
    const auto libraries = loadedLibraries(output);
    EXPECT_EQ(libraries, juce::StringArray({"libcurl.so.4", "ld-linux-x86-64.so.2", "libwidget.so.7"}));
    EXPECT_EQ(missingFrom("Library files: libcurl.so.4, ld-linux-x86-64.so.2", libraries),
              juce::StringArray({"libwidget.so.7"}));
}

TEST(LinkedLibraries, NoticesNameEveryLibraryTheShippedBinariesLoad)
{
    ASSERT_TRUE(notices.contains("JUCE")) << "notices not found at " << TRILLIX_NOTICES_FILE;

    const auto binaries = shippedBinaries();
    ASSERT_EQ(binaries.size(), 3) << "expected the VST3, LV2 and Standalone binaries";
    for (const auto& binary : binaries)
    {
        const auto libraries = loadedLibraries(runLdd(binary));
        // Every binary links libc, so its absence means ldd printed nothing usable for this file.
        EXPECT_TRUE(libraries.contains("libc.so.6")) << "ldd gave nothing for " << binary.getFullPathName();
        EXPECT_EQ(missingFrom(notices, libraries).joinIntoString(", "), "")
            << binary.getFileName()
            << " loads libraries the notices do not name; run tools/notices/make_notices.py";
    }
}

TEST(LinkedLibraries, NoticesCarryTheCompiledInPartsAndTheFont)
{
    for (const auto* name : {"JUCE", "VST 3 SDK", "LV2 SDK", "libebur128", "libsodium", "DM Sans",
                             "SIL OPEN FONT LICENSE Version 1.1", "GNU GENERAL PUBLIC LICENSE"})
        EXPECT_TRUE(notices.contains(name)) << name;
}
