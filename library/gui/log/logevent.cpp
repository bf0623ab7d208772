/*
 * Builds one audit record from header fields and a sorted map of extension pairs, writes it to the
 * ACE log and returns it as text. The base constructor adds the process, host and user; the
 * remaining header fields must be filled in before logEvent, and handleEvent is where a derived
 * class adds its own keys. Callers ask auditEvent first, since logEvent asserts it. The mask is
 * read afresh from the logged-on user, not kept in the event.
 */
#include "gui/log/logevent.h"

#include "core/lib/registry.h"
#include "database/lib/qeltassert.h"

#include "securitydescriptor3.pb.h"
#include "user3.pb.h"

#include <ace/Log_Msg.h>
#include <ace/OS_NS_unistd.h>
#include <boost/asio/ip/host_name.hpp>

#include <cstdlib>

namespace {

// The vendor of a record whose event class did not name one.
const char* const DefaultDeviceVendor = "Talvessa";

// The audit mask of the logged-on user; 0 (nothing recorded) when the user record has no
// security descriptor or the descriptor no audit value.
int auditMask()
{
    const qelt::data::User& user = Registry::instance()->getUser();
    if (!user.has_user_security_descriptor())
        return 0;
    const qelt::data::SecurityDescriptor& descriptor = user.user_security_descriptor();
    if (!descriptor.has_audits())
        return 0;
    return descriptor.audits();
}

bool validSeverity(cef::Severity severity)
{
    return severity >= 1 && severity <= 10;
}

// The cast makes the shift fill with zeros even for a negative mask; callers keep the bit between
// 1 and 20.
bool maskHasBit(int bit)
{
    return (static_cast<unsigned int>(auditMask()) >> bit) & 1U;
}

// The priority does not rise steadily with the severity: 2 is a warning, 3 an error and 4 a
// notice. The default serves 3, 6, 8 and 10, as logEvent passes valid severities only.
ACE_Log_Priority priorityOf(cef::Severity severity)
{
    switch (severity) {
    case 1:
    case 4:
        return LM_NOTICE;
    case 2:
    case 5:
    case 7:
    case 9:
        return LM_WARNING;
    default:
        return LM_ERROR;
    }
}

std::string environmentUser()
{
    for (const char* name : {"USER", "USERNAME"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as missing, so the next name is tried.
        if (value && *value)
            return value;
    }
    return "unknown";
}

} // namespace

LogEvent::LogEvent(QObject* parent)
    : QObject(parent)
    , m_cefVersion("CEF:0")
    , m_cefDeviceVendor(DefaultDeviceVendor)
    , m_cefDeviceEventClassId(cef::NullClassId)
    , m_cefSeverity(cef::NullSeverity)
{
    // These pairs go in first, so a later addKeyValuePair with the same key cannot replace them.
    addKeyValuePair("spid", static_cast<int>(ACE_OS::getpid()));
    addKeyValuePair("shost", boost::asio::ip::host_name());
    addKeyValuePair("suser", environmentUser());
}

LogEvent::~LogEvent() = default;

void LogEvent::addKeyValuePair(const std::string& key, int value)
{
    m_cefExtension.emplace(key, std::to_string(value));
}

void LogEvent::addKeyValuePair(const std::string& key, unsigned int value)
{
    m_cefExtension.emplace(key, std::to_string(value));
}

void LogEvent::addKeyValuePair(const std::string& key, const std::string& value)
{
    // The lookup avoids escaping a value that emplace would drop anyway.
    if (m_cefExtension.find(key) == m_cefExtension.end())
        m_cefExtension.emplace(key, cef::extension(value));
}

bool LogEvent::auditEvent() const
{
    // The range test comes first to keep the shift within the mask. Severity 7 tests bit 7, mask
    // value 128.
    return validSeverity(m_cefSeverity) && maskHasBit(m_cefSeverity);
}

bool LogEvent::addEventDetails() const
{
    // Detail bits lie ten above the record bits, so 11 to 20 never overlap 1 to 10; severity 7
    // tests bit 17.
    return validSeverity(m_cefSeverity) && maskHasBit(m_cefSeverity + 10);
}

std::string LogEvent::logEvent(cef::Outcome outcome)
{
    // The expressions are written to the log as they stand here, blanks included.
    // clang-format off
    QELT_ASSERT(! m_cefVersion.empty());
    QELT_ASSERT(! m_cefDeviceVendor.empty());
    QELT_ASSERT(! m_cefDeviceProduct.empty());
    QELT_ASSERT(! m_cefDeviceVersion.empty());
    QELT_ASSERT(cef::NullClassId != m_cefDeviceEventClassId);
    QELT_ASSERT(! m_cefName.empty());
    QELT_ASSERT(cef::NullSeverity != m_cefSeverity);
    QELT_ASSERT(auditEvent());
    // clang-format on

    if (outcome == cef::Success)
        addKeyValuePair("outcome", std::string("success"));
    else if (outcome == cef::Failure)
        addKeyValuePair("outcome", std::string("failure"));

    // Built after the outcome was added, so that the record includes it. A second call would keep
    // the first outcome, as the key is then present.
    const std::string line = header() + extension();
    if (validSeverity(m_cefSeverity)) {
        // The system log gets every key, with the longest values shortened when the whole record
        // would pass its limit; the caller gets the whole record.
        const std::string written = line.size() <= cef::systemLogLimit()
            ? line
            : cef::fitRecord(header(), m_cefExtension, cef::systemLogLimit());
        // The record is passed as an argument, so a percent sign in a value is not read as a
        // format directive.
        ACE_LOG_MSG->log(priorityOf(m_cefSeverity), ACE_TEXT("%C"), written.c_str());
    }
    return line;
}

std::string LogEvent::header() const
{
    if (m_cefVersion.empty() || m_cefDeviceVendor.empty() || m_cefDeviceProduct.empty()
        || m_cefDeviceVersion.empty() || m_cefName.empty())
        return std::string();
    // Class id 4 with severity 7 ends the header in "|4|", the name and "|7|"; the closing bar
    // lets the extension follow directly.
    return m_cefVersion + '|' + m_cefDeviceVendor + '|' + m_cefDeviceProduct + '|' + m_cefDeviceVersion + '|'
        + std::to_string(m_cefDeviceEventClassId) + '|' + m_cefName + '|' + std::to_string(m_cefSeverity)
        + '|';
}

std::string LogEvent::extension() const
{
    std::string text;
    for (const auto& [key, value] : m_cefExtension) {
        if (!text.empty())
            text += ' ';
        text += key;
        text += '=';
        text += value;
    }
    return text;
}

bool LogEvent::handleEvent()
{
    return true;
}
