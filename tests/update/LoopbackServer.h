#pragma once

#include "support/TempFolder.h"

#include <juce_core/juce_core.h>

namespace trillix::test
{
// A real HTTPS server on 127.0.0.1 (python3's http.server with TLS) serving the files of its
// folder, with a certificate made for the test by openssl for the given host names.
class LoopbackServer
{
public:
    explicit LoopbackServer(const juce::StringArray& hostNames);
    ~LoopbackServer();

    int port() const { return listeningPort; }
    const juce::File& certificate() const { return certificateFile; }

    // Puts a file where the server serves it, e.g. "updates/manifest.json".
    juce::File publish(const juce::String& path, const juce::MemoryBlock& bytes) const;
    juce::File publish(const juce::String& path, const juce::String& text) const;

private:
    TempFolder folder;
    juce::File certificateFile, keyFile, siteFolder;
    juce::ChildProcess server;
    int listeningPort = 0;
};

// Runs a program to its end and returns its standard output; throws when it fails.
juce::String runToEnd(const juce::StringArray& command);
} // namespace trillix::test
