#pragma once

#include <chrono>
#include <cstdlib>

namespace talvessa::test {

// How many times longer a test's own time limits are than written: the factor by which the build
// stretches ctest's time-outs (TALVESSA_TEST_TIMEOUT_FACTOR, set on every ctest entry; 1 where it
// is not set). The sanitizer and race-detector builds run slower, and a limit that guards against
// a hang, or a time-out that a test shortens to end a wait sooner, must stretch with them.
inline int timeoutFactor()
{
    static const int factor = [] {
        const char* text = std::getenv("TALVESSA_TEST_TIMEOUT_FACTOR");
        const int value = text ? std::atoi(text) : 1;
        return value > 1 ? value : 1;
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
