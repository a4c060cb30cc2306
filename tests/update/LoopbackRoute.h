#pragma once

#include <juce_core/juce_core.h>

namespace trillix::test
{
// While one exists, every web request this test process makes connects to 127.0.0.1 on the
// given port, whatever host its address names, like a hosts-file entry for the test's made-up
// host names; and, when a certificate is given, trusts that certificate and nothing else.
// It works through the test's own libcurl stand-in (curl-route/): the plug-in never contains
// it, so the product trusts only the system's certificates.
class LoopbackRoute
{
public:
    LoopbackRoute(int port, const juce::File& trustedCertificate);
    ~LoopbackRoute();
    LoopbackRoute(const LoopbackRoute&) = delete;
    LoopbackRoute& operator=(const LoopbackRoute&) = delete;
};

// A port on 127.0.0.1 where nothing listens.
int closedLoopbackPort();
} // namespace trillix::test
