#pragma once

#include <string>

namespace talvessa::test {

// Loads the time-zone database that ships inside the program into the process's
// TimeZoneDatabase, once per test process.
void loadShippedTimeZones();

} // namespace talvessa::test
