/*
 * Points HOME at a temporary folder while the object lives, then restores the earlier value, or
 * unsets HOME if none existed.
 */
#include "support/ScopedHome.h"

#include <cstdlib>

namespace trillix::test
{
ScopedHome::ScopedHome()
{
    if (const char* value = std::getenv("HOME"))
        previous = value;
    ::setenv("HOME", home.path().getFullPathName().toRawUTF8(), 1);
}

ScopedHome::~ScopedHome()
{
    if (previous.has_value())
        ::setenv("HOME", previous->c_str(), 1);
    else
        ::unsetenv("HOME");
}
} // namespace trillix::test
