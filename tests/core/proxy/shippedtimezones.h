#pragma once

#include <boost/date_time/local_time/tz_database.hpp>

namespace talvessa::test {

// The time-zone database that ships inside the program (":resources/resource.tmz"), loaded once
// per test process from a copy of the resource.
const boost::local_time::tz_database& ShippedTimeZones();

} // namespace talvessa::test
