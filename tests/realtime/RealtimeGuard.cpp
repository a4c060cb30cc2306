/*
 * Replaces the C allocator and the pthread mutex lock entry points for the whole process with
 * wrappers. Each wrapper counts into per-thread totals while that thread is armed, then forwards
 * to glibc's own function. System calls are trapped with syscall user dispatch:
 * canWatchSystemCalls installs a SIGSYS handler and points the kernel at this thread's selector
 * byte, which a guard flips to block. A guard resets the counts when built, and violations copies
 * them out.
 */
#include "RealtimeGuard.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#ifndef PR_SET_SYSCALL_USER_DISPATCH
// These are the kernel's values for syscall user dispatch, used when the system headers lack them.
#define PR_SET_SYSCALL_USER_DISPATCH 59
#define PR_SYS_DISPATCH_OFF 0
#define PR_SYS_DISPATCH_ON 1
#endif
#ifndef SYSCALL_DISPATCH_FILTER_ALLOW
#define SYSCALL_DISPATCH_FILTER_ALLOW 0
#define SYSCALL_DISPATCH_FILTER_BLOCK 1
#endif

extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void* __libc_memalign(size_t, size_t);
    void __libc_free(void*);
    // glibc keeps its own lock entry points under these versioned aliases.
    int libcMutexLock(pthread_mutex_t*);
    int libcMutexTryLock(pthread_mutex_t*);
    __asm__(".symver libcMutexLock,__pthread_mutex_lock@GLIBC_2.2.5");
    __asm__(".symver libcMutexTryLock,__pthread_mutex_trylock@GLIBC_2.2.5");
}

namespace
{
// Initial-exec TLS: reading these never allocates, even on a thread's first access.
thread_local bool armed = false;
thread_local trillix::test::RealtimeViolations counted;
// The kernel reads this byte on each system call of a thread with dispatch on, and volatile makes
// every write reach memory at once.
thread_local volatile char selector = SYSCALL_DISPATCH_FILTER_ALLOW;
thread_local bool dispatchInstalled = false;

void countAllocation()
{
    if (armed)
        ++counted.allocations;
}

void countLock(const void* caller)
{
    // Only the first 32 callers are stored; later locks still raise the count, so locks can exceed
    // the stored addresses.
    if (counted.locks < trillix::test::RealtimeViolations::maxLockCallers)
        counted.lockCallers[counted.locks] = caller;
    ++counted.locks;
}

// Runs when the armed thread enters the kernel: count it, stop watching (so the signal return
// itself passes), and carry the call out so the test can go on and report.
void onSystemCall(int, siginfo_t* info, void* context)
{
    selector = SYSCALL_DISPATCH_FILTER_ALLOW;
    ++counted.systemCalls;
    if (counted.firstSystemCall < 0)
        counted.firstSystemCall = info->si_syscall;

    auto* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    // Performs the trapped call with the x86-64 argument registers and puts its result in RAX, so
    // the interrupted code sees it as if the kernel had run it.
    registers[REG_RAX] = syscall(info->si_syscall, registers[REG_RDI], registers[REG_RSI], registers[REG_RDX],
                                 registers[REG_R10], registers[REG_R8], registers[REG_R9]);
}
} // namespace

extern "C"
{
    void* malloc(size_t size)
    {
        countAllocation();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        countAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, size_t size)
    {
        countAllocation();
        return __libc_realloc(pointer, size);
    }

    void* memalign(size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, size_t alignment, size_t size)
    {
        countAllocation();
        *result = __libc_memalign(alignment, size);
        // Returns zero on success, and also when size is zero and nothing was returned; otherwise
        // it returns ENOMEM.
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void free(void* pointer)
    {
        // Releasing a null pointer is not counted; only real releases on an armed thread are.
        if (armed && pointer != nullptr)
            ++counted.deallocations;
        __libc_free(pointer);
    }

    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        if (armed)
            countLock(__builtin_return_address(0));
        return libcMutexLock(mutex);
    }

    int pthread_mutex_trylock(pthread_mutex_t* mutex)
    {
        if (armed)
            countLock(__builtin_return_address(0));
        return libcMutexTryLock(mutex);
    }
}

namespace trillix::test
{
bool RealtimeGuard::canWatchSystemCalls()
{
    // A cached true is returned at once; a false result is not cached, so a later call tries
    // again.
    if (dispatchInstalled)
        return true;

    struct sigaction action
    {
    };
    action.sa_sigaction = onSystemCall;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    // The handler is installed for the whole process, but dispatch is switched on below per
    // thread, so each thread needs its own call.
    if (sigaction(SIGSYS, &action, nullptr) != 0)
        return false;

    dispatchInstalled =
        prctl(PR_SET_SYSCALL_USER_DISPATCH, PR_SYS_DISPATCH_ON, 0, 0, const_cast<char*>(&selector)) == 0;
    return dispatchInstalled;
}

RealtimeGuard::RealtimeGuard()
{
    counted = {};
    armed = true;
    // Without dispatch on this thread, only allocations and locks are counted, and systemCalls
    // stays zero.
    if (dispatchInstalled)
        selector = SYSCALL_DISPATCH_FILTER_BLOCK;
}

RealtimeGuard::~RealtimeGuard()
{
    selector = SYSCALL_DISPATCH_FILTER_ALLOW;
    armed = false;
}

RealtimeViolations RealtimeGuard::violations() const
{
    // The counts are copied with dispatch set to allow. The earlier selector is then restored, so
    // a guard that is still armed keeps blocking.
    const auto allowed = selector;
    selector = SYSCALL_DISPATCH_FILTER_ALLOW;
    const auto result = counted;
    selector = allowed;
    return result;
}
} // namespace trillix::test
