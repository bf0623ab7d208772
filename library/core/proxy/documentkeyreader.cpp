#include "documentkeyreader.h"

#include "recordproxy_p.h"

#include "database/lib/dbtimestamp.h"
#include "database/lib/qeltassert.h"

#include "documentkey3.pb.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <locale>
#include <sstream>

DocumentKeyProxy::~DocumentKeyProxy() = default;

std::string DocumentKeyReader::documentRevision() const
{
    return record().document_key_document_revision();
}

bool DocumentKeyReader::documentRevisionValid() const
{
    if (!record().has_document_key_document_revision())
        return false;
    return !DbTimestamp(documentRevision()).isMaxTimestamp();
}

std::string DocumentKeyReader::documentRevisionDisplay() const
{
    if (!documentRevisionValid())
        return std::string();
    return recordproxy::LocalRfcString(documentRevision());
}

std::string DocumentKeyReader::documentRevisionToolTip() const
{
    if (!documentRevisionValid())
        return std::string();
    return recordproxy::LocalDisplayString(documentRevision());
}

std::string GetFormattedTime(const std::string& time)
{
    boost::posix_time::ptime dateTime(boost::posix_time::not_a_date_time);
    try {
        dateTime = boost::posix_time::time_from_string("2001-01-01 " + time);
    } catch (const std::exception&) {
        // Left as not-a-date-time; reported below like any other unreadable time.
    }
    QELT_ASSERT(!dateTime.is_not_a_date_time());

    std::ostringstream stream;
    stream.imbue(std::locale(std::locale(), new boost::posix_time::time_facet("%I:%M %p")));
    stream << dateTime;
    return stream.str();
}

bool operator==(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs)
{
    return lhs.sameKey(rhs) && lhs.documentRevision() == rhs.documentRevision();
}

bool operator!=(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs)
{
    return !(lhs == rhs);
}
