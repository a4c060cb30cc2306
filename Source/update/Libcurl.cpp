/*
 * Tries each library name in turn and reports whether any one of them opens.
 */
#include "update/Libcurl.h"

namespace fennick::update
{
bool libcurlLoads()
{
    for (const auto* name : {"libcurl.so", "libcurl.so.4", "libcurl.so.3"})
        if (juce::DynamicLibrary library; library.open(name))
            return true;
    return false;
}
} // namespace fennick::update
