#pragma once

#include <string>

namespace i18n {

// The name of the locale every time text is formatted in: "C" (English AM/PM, plain digits).
std::string GetLocale();

// The abbreviation of the default time zone's time in force today (see TimeZone).
std::string GetTimeZoneAbbrev();

} // namespace i18n
