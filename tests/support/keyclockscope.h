#pragma once

#include "core/proxy/keyclock.h"

namespace talvessa::test {

// Installs a key clock for the scope's life, so that everything that reads the key clock reads
// it; the system clock is back when the scope ends, however the test ends.
class KeyClockScope
{
public:
    explicit KeyClockScope(const KeyClock& clock) { KeyClock::install(&clock); }
    ~KeyClockScope() { KeyClock::install(nullptr); }
    KeyClockScope(const KeyClockScope&) = delete;
    KeyClockScope& operator=(const KeyClockScope&) = delete;
};

} // namespace talvessa::test
