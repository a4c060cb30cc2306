/*
 * Wraps libcurl's curl_multi_add_handle so that, while a route is set, each easy handle added to a
 * multi handle is told where to connect and, when a certificate is given, which CA file to trust;
 * the handle is then passed to the real function. trillix_curl_route_set and
 * trillix_curl_route_clear replace or remove the route under a mutex that the wrapper also takes.
 */
#include "CurlRoute.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace
{
struct Route
{
    curl_slist* connectTo = nullptr;
    std::string certificate;
};

std::mutex routeLock;
Route route;

using AddHandle = CURLMcode (*)(CURLM*, CURL*);

AddHandle libcurlsAddHandle()
{
    // RTLD_NEXT finds the next definition after this one, which is libcurl's own; the static looks
    // it up only once.
    static const auto real = reinterpret_cast<AddHandle>(dlsym(RTLD_NEXT, "curl_multi_add_handle"));
    return real;
}
} // namespace

extern "C" CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy)
{
    {
        const std::lock_guard<std::mutex> guard(routeLock);
        // With no route set, handles pass through unchanged.
        if (route.connectTo != nullptr)
        {
            curl_easy_setopt(easy, CURLOPT_CONNECT_TO, route.connectTo);
            // An empty certificate keeps curl's default trust settings.
            if (!route.certificate.empty())
            {
                curl_easy_setopt(easy, CURLOPT_CAINFO, route.certificate.c_str());
                curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
            }
        }
    }
    // Called after the lock is released.
    return libcurlsAddHandle()(multi, easy);
}

extern "C" void trillix_curl_route_set(const char* connectTo, const char* certificate)
{
    const std::lock_guard<std::mutex> guard(routeLock);
    // Frees the previous list, if there is one, before replacing it.
    curl_slist_free_all(route.connectTo);
    route.connectTo = curl_slist_append(nullptr, connectTo);
    route.certificate = certificate;
}

extern "C" void trillix_curl_route_clear()
{
    const std::lock_guard<std::mutex> guard(routeLock);
    curl_slist_free_all(route.connectTo);
    route = {};
}
