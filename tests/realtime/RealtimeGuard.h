#pragma once

#include <cstddef>

// Watches the calling thread while armed: every heap allocation or release, every mutex lock
// and every system call it makes is counted. The allocator and lock entry points are replaced
// for the whole test process; system calls are caught with the kernel's syscall user dispatch.
namespace trillix::test
{
struct RealtimeViolations
{
    std::size_t allocations = 0;
    std::size_t deallocations = 0;
    std::size_t locks = 0;
    std::size_t systemCalls = 0;
    long firstSystemCall = -1;
    // Where the first locks were taken from (the caller of the lock), to tell whose they are.
    static constexpr std::size_t maxLockCallers = 32;
    const void* lockCallers[maxLockCallers]{};

    bool any() const { return allocations + deallocations + locks + systemCalls > 0; }
};

class RealtimeGuard
{
public:
    RealtimeGuard();
    ~RealtimeGuard();

    RealtimeGuard(const RealtimeGuard&) = delete;
    RealtimeGuard& operator=(const RealtimeGuard&) = delete;

    // Whether the kernel lets this thread trap its own system calls.
    static bool canWatchSystemCalls();

    RealtimeViolations violations() const;
};
} // namespace trillix::test
