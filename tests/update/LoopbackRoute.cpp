#include "LoopbackRoute.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
struct Route
{
    curl_slist* connectTo = nullptr;
    std::string certificate;
};

std::mutex routeLock;
Route* route = nullptr;

using AddHandle = CURLMcode (*)(CURLM*, CURL*);

AddHandle libcurlsAddHandle()
{
    static const auto real = reinterpret_cast<AddHandle>(dlsym(RTLD_NEXT, "curl_multi_add_handle"));
    return real;
}
} // namespace

// The framework adds every request's handle through this before it sets the request's options.
extern "C" CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy)
{
    {
        const std::lock_guard<std::mutex> guard(routeLock);
        if (route != nullptr)
        {
            curl_easy_setopt(easy, CURLOPT_CONNECT_TO, route->connectTo);
            if (!route->certificate.empty())
            {
                curl_easy_setopt(easy, CURLOPT_CAINFO, route->certificate.c_str());
                curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
            }
        }
    }
    return libcurlsAddHandle()(multi, easy);
}

namespace trillix::test
{
LoopbackRoute::LoopbackRoute(int port, const juce::File& trustedCertificate)
{
    auto made = std::make_unique<Route>();
    const auto entry = "::127.0.0.1:" + std::to_string(port);
    made->connectTo = curl_slist_append(nullptr, entry.c_str());
    if (trustedCertificate != juce::File())
        made->certificate = trustedCertificate.getFullPathName().toStdString();

    const std::lock_guard<std::mutex> guard(routeLock);
    jassert(route == nullptr);
    route = made.release();
}

LoopbackRoute::~LoopbackRoute()
{
    const std::lock_guard<std::mutex> guard(routeLock);
    curl_slist_free_all(route->connectTo);
    delete route;
    route = nullptr;
}

int closedLoopbackPort()
{
    const auto socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socketHandle);
    return port;
}
} // namespace trillix::test
