/*
 * Answers today's date and the UTC time from the system clock, unless another clock has been
 * installed for the whole process.
 */
#include "keyclock.h"

namespace {

// Borrowed and never deleted here; null selects the system clock.
const KeyClock* g_installed = nullptr;

} // namespace

KeyClock::~KeyClock() = default;

boost::gregorian::date KeyClock::localDay() const
{
    return boost::gregorian::day_clock::local_day();
}

boost::posix_time::ptime KeyClock::universalTime() const
{
    return boost::posix_time::second_clock::universal_time();
}

const KeyClock& KeyClock::current()
{
    static const KeyClock system;
    return g_installed ? *g_installed : system;
}

void KeyClock::install(const KeyClock* clock)
{
    g_installed = clock;
}
