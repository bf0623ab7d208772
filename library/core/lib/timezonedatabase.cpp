#include "core/lib/timezonedatabase.h"

#include "database/lib/qeltassert.h"

#include <ace/Null_Mutex.h>
#include <ace/Singleton.h>

TimeZoneDatabase::TimeZoneDatabase() = default;

TimeZoneDatabase::~TimeZoneDatabase() = default;

TimeZoneDatabase* TimeZoneDatabase::instance()
{
    return ACE_Singleton<TimeZoneDatabase, ACE_Null_Mutex>::instance();
}

boost::local_time::tz_database& TimeZoneDatabase::getTimeZoneDatabase()
{
    return m_timeZoneDatabase;
}

void TimeZoneDatabase::loadFromFile(const std::string& fileName)
{
    QELT_ASSERT(!fileName.empty());
    if (fileName.empty())
        return;
    m_timeZoneDatabase.load_from_file(fileName);
}

bool TimeZoneDatabase::setDefaultTimeZone(const std::string& region)
{
    m_defaultTimeZoneRegion = region;
    m_defaultTimeZonePtr = m_timeZoneDatabase.time_zone_from_region(region);
    return static_cast<bool>(m_defaultTimeZonePtr);
}

const boost::local_time::tz_database& TimeZoneDatabase::getTimeZoneDatabase() const
{
    return m_timeZoneDatabase;
}

std::string TimeZoneDatabase::getDefaultTimeZoneRegion() const
{
    return m_defaultTimeZoneRegion;
}

TimeZoneDatabase::TimeZonePtr TimeZoneDatabase::getDefaultTimeZonePtr() const
{
    QELT_ASSERT(m_defaultTimeZonePtr);
    return m_defaultTimeZonePtr;
}
