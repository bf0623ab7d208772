#include "network/messageheader.h"

#include "database/lib/dbid.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

MessageHeader::MessageHeader()
    : m_byteOrder(1)
    , m_messageId(0)
    , m_majorProtocol(1)
    , m_minorProtocol(0)
    , m_majorOpcode(2)
    , m_minorOpcode(2)
    , m_majorErcode(1)
    , m_minorErcode(1)
    , m_sessionId(DbId::m_NullId)
    , m_userId(DbId::m_NullId)
{
    const boost::posix_time::ptime now = boost::posix_time::second_clock::universal_time();
    const boost::gregorian::date date = now.date();
    const boost::posix_time::time_duration time = now.time_of_day();
    m_year = date.year();
    m_month = date.month().as_number();
    m_day = date.day();
    m_hour = static_cast<int>(time.hours());
    m_minute = static_cast<int>(time.minutes());
    m_second = static_cast<int>(time.seconds());
}

MessageHeader::~MessageHeader() = default;
