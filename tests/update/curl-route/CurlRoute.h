#pragma once

// The test's stand-in for libcurl. The plug-in opens libcurl with dlopen ("libcurl.so") the first
// time it makes a request; this library carries that name and is loaded with the test
// executable, so the plug-in's dlopen finds it already loaded and every libcurl function the
// plug-in looks up through it comes from the real libcurl behind it, except the one below.
//
// curl_multi_add_handle, which the framework calls for every request before the transfer starts,
// gives the request the route set here: connect to the given "::127.0.0.1:PORT" whatever host
// the address names, and, when a certificate file is given, trust it and nothing else.
extern "C"
{
    void trillix_curl_route_set(const char* connectTo, const char* certificate);
    void trillix_curl_route_clear();
}
