/*
 * Pins text formatting to one fixed locale and reads the default zone's abbreviation afresh on
 * each call.
 */
#include "core/lib/i18n.h"

#include "core/lib/timezone.h"

namespace i18n {

std::string GetLocale()
{
    return "C";
}

std::string GetTimeZoneAbbrev()
{
    return TimeZone(TimeZone::DefaultRegion).getTimeZoneAbbrev();
}

} // namespace i18n
