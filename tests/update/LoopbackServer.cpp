/*
 * Stands up a local HTTPS file server for a test. The constructor creates a certificate with
 * openssl for the given host names, starts the python server script on the certificate, key and
 * site folder, and reads the port it reports. publish then writes files into the served folder,
 * and the destructor kills the server. runToEnd is the helper that runs openssl and fails loudly.
 */
#include "LoopbackServer.h"

#include <stdexcept>

namespace trillix::test
{
juce::String runToEnd(const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut))
        throw std::runtime_error("could not start " + command[0].toStdString());
    // All output is read before the wait, so the wait only collects the exit code. A nonzero exit
    // or a run longer than 60 seconds throws.
    const auto output = process.readAllProcessOutput();
    if (!process.waitForProcessToFinish(60000) || process.getExitCode() != 0)
        throw std::runtime_error(command.joinIntoString(" ").toStdString() + " failed");
    return output;
}

// These initializers rely on folder being declared before the three files, so the temporary folder
// already exists.
LoopbackServer::LoopbackServer(const juce::StringArray& hostNames)
    : certificateFile(folder.file("certificate.pem"))
    , keyFile(folder.file("key.pem"))
    , siteFolder(folder.file("site"))
{
    siteFolder.createDirectory();
    juce::StringArray names;
    for (const auto& host : hostNames)
        names.add("DNS:" + host);
    // The key is an unencrypted P-256 key valid for two days. The first host name becomes the CN,
    // and every name goes into the subjectAltName: hosts a.test and b.test give
    // "DNS:a.test,DNS:b.test".
    runToEnd({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
              "-nodes", "-days", "2", "-subj", "/CN=" + hostNames[0], "-addext",
              "subjectAltName=" + names.joinIntoString(","), "-keyout", keyFile.getFullPathName(), "-out",
              certificateFile.getFullPathName()});

    if (!server.start(juce::StringArray{"python3", TRILLIX_LOOPBACK_SERVER, certificateFile.getFullPathName(),
                                        keyFile.getFullPathName(), siteFolder.getFullPathName()},
                      juce::ChildProcess::wantStdOut))
        throw std::runtime_error("could not start the loopback server");

    // The script's first output line is taken as the listening port. It is read byte by byte up to
    // the newline because the server keeps running.
    juce::String line;
    char c = 0;
    while (server.readProcessOutput(&c, 1) == 1 && c != '\n')
        line += c;
    listeningPort = line.getIntValue();
    // A missing or non-numeric line reads as 0, so a server that died before printing is reported
    // here.
    if (listeningPort <= 0)
        throw std::runtime_error("the loopback server did not start");
}

LoopbackServer::~LoopbackServer()
{
    server.kill();
}

juce::File LoopbackServer::publish(const juce::String& path, const juce::MemoryBlock& bytes) const
{
    // Missing parent folders are created, so nested paths such as updates/manifest.json work on a
    // fresh folder.
    const auto file = siteFolder.getChildFile(path);
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}

juce::File LoopbackServer::publish(const juce::String& path, const juce::String& text) const
{
    // Publishes the text's UTF-8 bytes without any terminator.
    return publish(path, juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
}
} // namespace trillix::test
