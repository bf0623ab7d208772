/*
 * Shows a group key's creation date as a plain calendar day and compares group keys through
 * sameRecord.
 */
#include "groupkeyreader.h"

#include "database/lib/qeltassert.h"

#include <boost/date_time/gregorian/gregorian.hpp>

GroupKeyProxy::~GroupKeyProxy() = default;

std::string GroupKeyReader::creationDateDisplay() const
{
    const std::string text = creationDate();
    if (text.empty())
        return std::string();

    // Starts as a special value, so a parse that throws leaves it special and the check after the
    // assertion returns the empty text.
    boost::gregorian::date date(boost::gregorian::not_a_date_time);
    try {
        date = boost::gregorian::from_simple_string(text);
    } catch (const std::exception&) {
        // A display text never throws; the broken record is reported below.
    }
    QELT_ASSERT(!date.is_special());
    if (date.is_special())
        return std::string();
    return boost::gregorian::to_iso_extended_string(date);
}

bool operator==(const GroupKeyReader& lhs, const GroupKeyReader& rhs)
{
    return lhs.sameRecord(rhs);
}

bool operator!=(const GroupKeyReader& lhs, const GroupKeyReader& rhs)
{
    return !(lhs == rhs);
}
