#include "documentkeyreader.h"

#include "recordproxy_p.h"

#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"
#include "database/lib/qeltassert.h"

#include "documentkey3.pb.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <locale>
#include <sstream>

namespace {

const int MonthMask = 0x1FFE;
const int WeekdayMask = 0xFE000;
const int DocumentPermissionMask = 0xFFF;

} // namespace

DocumentKeyProxy::~DocumentKeyProxy() = default;

DocumentKeyReader::DocumentKeyReader(const qelt::data::DocumentKey& key)
    : m_key(key)
{
}

DocumentKeyReader::~DocumentKeyReader() = default;

DocumentKeyReader::operator qelt::data::DocumentKey const&() const
{
    return m_key;
}

int DocumentKeyReader::documentId() const
{
    if (m_key.has_document_key_document() && m_key.document_key_document().has_document_id())
        return m_key.document_key_document().document_id();
    return DbId::m_NullId;
}

int DocumentKeyReader::userId() const
{
    if (m_key.has_document_key_user() && m_key.document_key_user().has_user_id())
        return m_key.document_key_user().user_id();
    return DbId::m_NullId;
}

int DocumentKeyReader::ownerId() const
{
    if (m_key.has_document_key_owner() && m_key.document_key_owner().has_user_id())
        return m_key.document_key_owner().user_id();
    return DbId::m_NullId;
}

// The generated getters of an absent field or sub-record give the empty text and 0, which is
// what the reader answers for them.
std::string DocumentKeyReader::userLastName() const
{
    return m_key.document_key_user().user_last_name();
}

std::string DocumentKeyReader::userFirstName() const
{
    return m_key.document_key_user().user_first_name();
}

std::string DocumentKeyReader::userMiddleName() const
{
    return m_key.document_key_user().user_middle_name();
}

std::string DocumentKeyReader::ownerLastName() const
{
    return m_key.document_key_owner().user_last_name();
}

std::string DocumentKeyReader::ownerFirstName() const
{
    return m_key.document_key_owner().user_first_name();
}

std::string DocumentKeyReader::ownerMiddleName() const
{
    return m_key.document_key_owner().user_middle_name();
}

std::string DocumentKeyReader::description() const
{
    return m_key.document_key_description();
}

std::string DocumentKeyReader::documentName() const
{
    return m_key.document_key_document().document_name();
}

std::string DocumentKeyReader::activeFrom() const
{
    return m_key.document_key_security_descriptor().active_from();
}

std::string DocumentKeyReader::activeTo() const
{
    return m_key.document_key_security_descriptor().active_to();
}

std::string DocumentKeyReader::activeRegion() const
{
    return m_key.document_key_security_descriptor().active_region();
}

int DocumentKeyReader::sessionDuration() const
{
    return m_key.document_key_security_descriptor().session_duration();
}

std::string DocumentKeyReader::expirationDate() const
{
    return m_key.document_key_security_descriptor().expiration_date();
}

std::string DocumentKeyReader::creationDate() const
{
    return m_key.document_key_creation_date();
}

std::string DocumentKeyReader::documentRevision() const
{
    return m_key.document_key_document_revision();
}

std::string DocumentKeyReader::password() const
{
    return m_key.document_key_security_descriptor().password();
}

int DocumentKeyReader::properties() const
{
    return m_key.document_key_properties();
}

bool DocumentKeyReader::active(DocumentKeyProxy::Active i) const
{
    const auto& descriptor = m_key.document_key_security_descriptor();
    return recordproxy::TestBit(m_key.has_document_key_security_descriptor() && descriptor.has_active(),
                                descriptor.active(), i);
}

bool DocumentKeyReader::activeOnSunday() const { return active(ActiveSunday); }
bool DocumentKeyReader::activeOnMonday() const { return active(ActiveMonday); }
bool DocumentKeyReader::activeOnTuesday() const { return active(ActiveTuesday); }
bool DocumentKeyReader::activeOnWednesday() const { return active(ActiveWednesday); }
bool DocumentKeyReader::activeOnThursday() const { return active(ActiveThursday); }
bool DocumentKeyReader::activeOnFriday() const { return active(ActiveFriday); }
bool DocumentKeyReader::activeOnSaturday() const { return active(ActiveSaturday); }
bool DocumentKeyReader::activeDuringJanuary() const { return active(ActiveJanuary); }
bool DocumentKeyReader::activeDuringFebruary() const { return active(ActiveFebruary); }
bool DocumentKeyReader::activeDuringMarch() const { return active(ActiveMarch); }
bool DocumentKeyReader::activeDuringApril() const { return active(ActiveApril); }
bool DocumentKeyReader::activeDuringMay() const { return active(ActiveMay); }
bool DocumentKeyReader::activeDuringJune() const { return active(ActiveJune); }
bool DocumentKeyReader::activeDuringJuly() const { return active(ActiveJuly); }
bool DocumentKeyReader::activeDuringAugust() const { return active(ActiveAugust); }
bool DocumentKeyReader::activeDuringSeptember() const { return active(ActiveSeptember); }
bool DocumentKeyReader::activeDuringOctober() const { return active(ActiveOctober); }
bool DocumentKeyReader::activeDuringNovember() const { return active(ActiveNovember); }
bool DocumentKeyReader::activeDuringDecember() const { return active(ActiveDecember); }

bool DocumentKeyReader::activeDuringWeek() const
{
    const auto& descriptor = m_key.document_key_security_descriptor();
    return recordproxy::AnyBit(m_key.has_document_key_security_descriptor() && descriptor.has_active(),
                               descriptor.active(), WeekdayMask);
}

bool DocumentKeyReader::activeDuringYear() const
{
    const auto& descriptor = m_key.document_key_security_descriptor();
    return recordproxy::AnyBit(m_key.has_document_key_security_descriptor() && descriptor.has_active(),
                               descriptor.active(), MonthMask);
}

bool DocumentKeyReader::permission(DocumentKeyProxy::Permission i) const
{
    const auto& descriptor = m_key.document_key_security_descriptor();
    return recordproxy::TestBit(m_key.has_document_key_security_descriptor() && descriptor.has_permissions(),
                                descriptor.permissions(), i);
}

bool DocumentKeyReader::property(DocumentKeyProxy::Property i) const
{
    return recordproxy::TestBit(m_key.has_document_key_properties(), m_key.document_key_properties(), i);
}

bool DocumentKeyReader::audit(DocumentKeyProxy::Audit i) const
{
    const auto& descriptor = m_key.document_key_security_descriptor();
    return recordproxy::TestBit(m_key.has_document_key_security_descriptor() && descriptor.has_audits(),
                                descriptor.audits(), i);
}

bool DocumentKeyReader::expirationAction(DocumentKeyProxy::Action i) const
{
    const auto& descriptor = m_key.document_key_security_descriptor();
    return recordproxy::TestBit(m_key.has_document_key_security_descriptor()
                                    && descriptor.has_expiration_action(),
                                descriptor.expiration_action(), i);
}

bool DocumentKeyReader::noPermissions() const
{
    const auto& descriptor = m_key.document_key_security_descriptor();
    return !recordproxy::AnyBit(m_key.has_document_key_security_descriptor() && descriptor.has_permissions(),
                                descriptor.permissions(), DocumentPermissionMask);
}

bool DocumentKeyReader::inactive() const
{
    if (!m_key.has_document_key_security_descriptor())
        return true;
    const auto& descriptor = m_key.document_key_security_descriptor();
    if (!descriptor.has_active() || (descriptor.active() & 1) == 0)
        return true;
    if ((descriptor.active() & WeekdayMask) == 0 || (descriptor.active() & MonthMask) == 0)
        return true;
    return !descriptor.has_permissions() || (descriptor.permissions() & DocumentPermissionMask) == 0;
}

bool DocumentKeyReader::documentRevisionValid() const
{
    if (!m_key.has_document_key_document_revision())
        return false;
    return !DbTimestamp(m_key.document_key_document_revision()).isMaxTimestamp();
}

std::string DocumentKeyReader::userDisplayName() const
{
    return recordproxy::DisplayName(userLastName(), userFirstName(), userMiddleName());
}

std::string DocumentKeyReader::userDisplayNameAlphabetical() const
{
    return recordproxy::DisplayNameAlphabetical(userLastName(), userFirstName(), userMiddleName());
}

std::string DocumentKeyReader::ownerDisplayName() const
{
    return recordproxy::DisplayName(ownerLastName(), ownerFirstName(), ownerMiddleName());
}

std::string DocumentKeyReader::ownerDisplayNameAlphabetical() const
{
    return recordproxy::DisplayNameAlphabetical(ownerLastName(), ownerFirstName(), ownerMiddleName());
}

std::string DocumentKeyReader::activeHoursDisplay() const
{
    return recordproxy::ActiveHoursDisplay(activeFrom(), activeTo());
}

std::string DocumentKeyReader::sessionDurationDisplay() const
{
    const auto& descriptor = m_key.document_key_security_descriptor();
    return recordproxy::SessionDurationDisplay(
        m_key.has_document_key_security_descriptor() && descriptor.has_session_duration(),
        descriptor.session_duration());
}

std::string DocumentKeyReader::creationDateDisplay() const
{
    if (creationDate().empty())
        return std::string();
    return recordproxy::LocalDisplayString(creationDate());
}

std::string DocumentKeyReader::expirationDateDisplay() const
{
    const std::string text = expirationDate();
    if (text.empty())
        return std::string();
    const DbTimestamp timestamp(text);
    QELT_ASSERT(timestamp.isValid());
    return timestamp.toLocalStringOrEmpty(DbTimestamp::DisplayForm, nullptr);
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
    if (lhs.documentId() != rhs.documentId() || lhs.userId() != rhs.userId()
        || lhs.userLastName() != rhs.userLastName() || lhs.userFirstName() != rhs.userFirstName()
        || lhs.userMiddleName() != rhs.userMiddleName()
        || lhs.userDisplayName() != rhs.userDisplayName()
        || lhs.userDisplayNameAlphabetical() != rhs.userDisplayNameAlphabetical()
        || lhs.description() != rhs.description() || lhs.documentName() != rhs.documentName())
        return false;

    if (lhs.active(DocumentKeyProxy::ActiveEnabled) != rhs.active(DocumentKeyProxy::ActiveEnabled))
        return false;
    for (int bit = DocumentKeyProxy::ActiveSunday; bit <= DocumentKeyProxy::ActiveSaturday; ++bit) {
        const auto index = static_cast<DocumentKeyProxy::Active>(bit);
        if (lhs.active(index) != rhs.active(index))
            return false;
    }
    for (int bit = DocumentKeyProxy::ActiveJanuary; bit <= DocumentKeyProxy::ActiveDecember; ++bit) {
        const auto index = static_cast<DocumentKeyProxy::Active>(bit);
        if (lhs.active(index) != rhs.active(index))
            return false;
    }

    if (lhs.activeFrom() != rhs.activeFrom() || lhs.activeTo() != rhs.activeTo()
        || lhs.activeRegion() != rhs.activeRegion() || lhs.sessionDuration() != rhs.sessionDuration()
        || lhs.expirationDate() != rhs.expirationDate() || lhs.password() != rhs.password())
        return false;

    for (int bit = 0; bit <= 11; ++bit) {
        const auto index = static_cast<DocumentKeyProxy::Permission>(bit);
        if (lhs.permission(index) != rhs.permission(index))
            return false;
    }
    return lhs.documentRevision() == rhs.documentRevision();
}

bool operator!=(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs)
{
    return !(lhs == rhs);
}
