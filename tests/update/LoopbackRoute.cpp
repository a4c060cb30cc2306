/*
 * Points every web request of the test process at a local port through the curl-route hook,
 * optionally trusting one given certificate, and clears that routing when the object is destroyed.
 * closedLoopbackPort finds a local port with no listener, for tests that need a refused
 * connection.
 */
#include "LoopbackRoute.h"

#include "curl-route/CurlRoute.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace trillix::test
{
LoopbackRoute::LoopbackRoute(int port, const juce::File& trustedCertificate)
{
    const auto entry = "::127.0.0.1:" + std::to_string(port);
    // A default File means no certificate was given. It is passed as an empty path.
    const auto certificate =
        trustedCertificate == juce::File() ? juce::String() : trustedCertificate.getFullPathName();
    trillix_curl_route_set(entry.c_str(), certificate.toRawUTF8());
}

LoopbackRoute::~LoopbackRoute()
{
    trillix_curl_route_clear();
}

int closedLoopbackPort()
{
    // The address is all zeros apart from family and host, so its port is 0 and bind lets the
    // system choose a free one. getsockname then reads which port was chosen.
    const auto socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // If bind or getsockname fails, the function returns 0.
    if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socketHandle);
    return port;
}
} // namespace trillix::test
