#pragma once

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace talvessa::test {

// Whether the monotonic clock this process reads differs from the kernel's by more than an hour:
// a clock-faking library is preloaded and moves the monotonic clock with the wall clock (libfaketime
// without FAKETIME_DONT_FAKE_MONOTONIC=1). The C library's timed waits on that clock
// (pthread_cond_clockwait, behind every std::condition_variable) reach the kernel unchanged, so a
// limit counted from the moved clock falls due as far ahead as the clock was moved: the bounded
// waits of the tests and the waits of the client's threads never end, and a run hangs until its
// ctest entry is killed. The kernel's own reading, through the system call, is never faked.
inline bool monotonicClockIsMoved()
{
    timespec seen {};
    timespec kernel {};
    if (clock_gettime(CLOCK_MONOTONIC, &seen) != 0
        || syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &kernel) != 0)
        return false;
    return std::llabs(static_cast<long long>(seen.tv_sec) - static_cast<long long>(kernel.tv_sec)) > 3600;
}

} // namespace talvessa::test
