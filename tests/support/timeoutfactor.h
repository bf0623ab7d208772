#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sched.h>

namespace talvessa::test {

// How much busier than its cores a machine is: its load average over the cores a process may run
// on, rounded up, at least 1 and at most 4: enough for a load of three times the cores beside the
// tests themselves, while the waits that a test lets run out (a time-out it shortened) do not
// outgrow the ctest entry's own time-out.
inline int loadFactorOf(double load, int cores)
{
    return std::clamp(static_cast<int>(std::ceil(load / std::max(cores, 1))), 1, 4);
}

// loadFactorOf() this machine as the test program starts: the load average of the last minute over
// the cores this process may run on. Beside other work (other builds, a stress load) every step of
// a test takes longer in proportion, the product's own waits included.
inline int loadFactor()
{
    double load = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0;
        std::fclose(file);
    }
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    return loadFactorOf(load, cores);
}

// How many times longer a test's own time limits are than written: the factor by which the build
// stretches ctest's time-outs (TALVESSA_TEST_TIMEOUT_FACTOR, set on every ctest entry; 1 where it
// is not set), times loadFactor(). The sanitizer and race-detector builds run slower, and so does
// a loaded machine; a limit that guards against a hang, a time-out that a test shortens to end a
// wait sooner, or a window the product must meet (the waiting dialog's delay the tests set, a
// receive window) must stretch with them. On an idle machine the limits are as written, so the
// entry that measures a window on an idle screen measures that window.
inline int timeoutFactor()
{
    static const int factor = [] {
        const char* text = std::getenv("TALVESSA_TEST_TIMEOUT_FACTOR");
        const int value = text ? std::atoi(text) : 1;
        return std::max(value, 1) * loadFactor();
    }();
    return factor;
}

// The time stretched by timeoutFactor().
template <typename Rep, typename Period>
std::chrono::duration<Rep, Period> scaled(std::chrono::duration<Rep, Period> time)
{
    return time * timeoutFactor();
}

inline int scaledMs(int milliseconds)
{
    return milliseconds * timeoutFactor();
}

} // namespace talvessa::test
