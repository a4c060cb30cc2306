#pragma once

#include <cstddef>

// Counts heap allocations and releases made by the calling thread while a watch is open. It
// hooks the sanitizer runtime's allocator, which sees every malloc, new and free of the process,
// so it works only in builds with AddressSanitizer (the fuzzing builds); elsewhere it watches
// nothing and says so, and the real-time tests prove the audio path allocation-free instead.
namespace trillix::fuzz
{
class AllocationWatch
{
public:
    AllocationWatch();
    ~AllocationWatch();

    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    static bool canWatch();

    std::size_t allocations() const;
    std::size_t releases() const;
};
} // namespace trillix::fuzz
