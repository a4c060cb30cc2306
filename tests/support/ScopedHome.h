#pragma once

#include "support/TempFolder.h"

#include <optional>
#include <string>

namespace trillix::test
{
// A fresh, empty home folder for the life of the object: the per-user settings and preset
// folders the product finds under HOME land there and vanish afterwards.
class ScopedHome
{
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    const juce::File& path() const { return home.path(); }

private:
    TempFolder home;
    std::optional<std::string> previous;
};
} // namespace trillix::test
