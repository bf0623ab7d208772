#include "documentkeyreader.h"

#include "recordproxy_p.h"

#include "database/lib/dbtimestamp.h"
#include "database/lib/qeltassert.h"

#include "documentkey3.pb.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstddef>
#include <locale>
#include <sstream>
#include <unordered_map>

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

namespace {

std::string FormatTime(const std::string& time, bool& valid)
{
    boost::posix_time::ptime dateTime(boost::posix_time::not_a_date_time);
    try {
        dateTime = boost::posix_time::time_from_string("2001-01-01 " + time);
    } catch (const std::exception&) {
        // Left as not-a-date-time; reported below like any other unreadable time.
    }
    QELT_ASSERT(!dateTime.is_not_a_date_time());
    valid = !dateTime.is_not_a_date_time();

    std::ostringstream stream;
    stream.imbue(std::locale(std::locale(), new boost::posix_time::time_facet("%I:%M %p")));
    stream << dateTime;
    return stream.str();
}

} // namespace

std::string GetFormattedTime(const std::string& time)
{
    // Parsing and formatting through Boost's streams costs far more than the row of a key list
    // that shows the result, and a list of keys holds few distinct times: each is formatted once.
    // The texts come from the server, so the memory is bounded; one that does not parse is
    // reported every time, as it would be without it.
    constexpr std::size_t MaxRemembered = 4096;
    thread_local std::unordered_map<std::string, std::string> formatted;
    if (const auto known = formatted.find(time); known != formatted.end())
        return known->second;
    bool valid = false;
    std::string text = FormatTime(time, valid);
    if (!valid)
        return text;
    if (formatted.size() >= MaxRemembered)
        formatted.clear();
    formatted.emplace(time, text);
    return text;
}

bool operator==(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs)
{
    return lhs.sameKey(rhs) && lhs.documentRevision() == rhs.documentRevision();
}

bool operator!=(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs)
{
    return !(lhs == rhs);
}
