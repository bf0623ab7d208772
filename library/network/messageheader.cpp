#include "network/messageheader.h"

#include "database/lib/dbid.h"

#include <algorithm>
#include <ctime>

namespace {

struct UtcFields
{
    std::time_t at = -1;
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The UTC date and time of this second. Every message stamps its header with it; taken apart once
// a second per thread, since a message of a kilobyte is sealed in about as long as that takes.
const UtcFields& currentUtc()
{
    thread_local UtcFields fields;
    const std::time_t now = std::time(nullptr);
    if (now != fields.at) {
        std::tm broken {};
        if (::gmtime_r(&now, &broken)) {
            fields.year = broken.tm_year + 1900;
            fields.month = broken.tm_mon + 1;
            fields.day = broken.tm_mday;
            fields.hour = broken.tm_hour;
            fields.minute = broken.tm_min;
            fields.second = std::min(broken.tm_sec, 59);
            fields.at = now;
        }
    }
    return fields;
}

} // namespace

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
    const UtcFields& now = currentUtc();
    m_year = now.year;
    m_month = now.month;
    m_day = now.day;
    m_hour = now.hour;
    m_minute = now.minute;
    m_second = now.second;
}

MessageHeader::~MessageHeader() = default;
