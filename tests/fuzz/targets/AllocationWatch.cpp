/*
 * Counts the calling thread's heap allocations and releases through AddressSanitizer's malloc and
 * free hooks, which are installed once, on first use. The counters and the on/off flag are
 * thread_local. Opening a watch zeroes the counters and turns counting on, and closing it turns
 * counting off. Watches do not nest. Without AddressSanitizer no hooks exist, canWatch() is false
 * and both counts stay at zero.
 */
#include "AllocationWatch.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__, so
// either one enables the hooks.
#define TRILLIX_WATCH_ALLOCATIONS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TRILLIX_WATCH_ALLOCATIONS 1
#endif

#ifdef TRILLIX_WATCH_ALLOCATIONS
#include <sanitizer/allocator_interface.h>
#endif

namespace trillix::fuzz
{
namespace
{
// Plain counters of this thread: the hooks run inside the allocator and must not allocate,
// lock or call back into anything that might.
thread_local bool watching = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t releaseCount = 0;

#ifdef TRILLIX_WATCH_ALLOCATIONS
void onAllocation(const volatile void*, std::size_t)
{
    if (watching)
        ++allocationCount;
}

void onRelease(const volatile void* pointer)
{
    // A release of a null pointer frees nothing, so it is not counted.
    if (watching && pointer != nullptr)
        ++releaseCount;
}

bool installHooks()
{
    return __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
}
#endif
} // namespace

bool AllocationWatch::canWatch()
{
#ifdef TRILLIX_WATCH_ALLOCATIONS
    // The static local installs the hooks once, on the first call, and keeps the result.
    static const bool installed = installHooks();
    return installed;
#else
    return false;
#endif
}

AllocationWatch::AllocationWatch()
{
    // The hooks must be in place before counting starts, so the first watch installs them.
    canWatch();
    allocationCount = 0;
    releaseCount = 0;
    watching = true;
}

AllocationWatch::~AllocationWatch()
{
    watching = false;
}

std::size_t AllocationWatch::allocations() const
{
    return allocationCount;
}

std::size_t AllocationWatch::releases() const
{
    return releaseCount;
}
} // namespace trillix::fuzz
