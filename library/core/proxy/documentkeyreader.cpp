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

const int DocumentPermissionMask = 0xFFF;

recordproxy::KeyDescriptor Descriptor(const qelt::data::DocumentKey& key)
{
    return recordproxy::KeyDescriptor(key.has_document_key_security_descriptor(),
                                      key.document_key_security_descriptor());
}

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
    return Descriptor(m_key).active(i);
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
    return Descriptor(m_key).activeDuringWeek();
}

bool DocumentKeyReader::activeDuringYear() const
{
    return Descriptor(m_key).activeDuringYear();
}

bool DocumentKeyReader::permission(DocumentKeyProxy::Permission i) const
{
    return Descriptor(m_key).permission(i);
}

bool DocumentKeyReader::property(DocumentKeyProxy::Property i) const
{
    return recordproxy::TestBit(m_key.has_document_key_properties(), m_key.document_key_properties(), i);
}

bool DocumentKeyReader::audit(DocumentKeyProxy::Audit i) const
{
    return Descriptor(m_key).audit(i);
}

bool DocumentKeyReader::expirationAction(DocumentKeyProxy::Action i) const
{
    return Descriptor(m_key).expirationAction(i);
}

bool DocumentKeyReader::noPermissions() const
{
    return Descriptor(m_key).noPermissions(DocumentPermissionMask);
}

bool DocumentKeyReader::inactive() const
{
    return Descriptor(m_key).inactive(DocumentPermissionMask);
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
    return Descriptor(m_key).sessionDurationDisplay();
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
    return lhs.documentId() == rhs.documentId() && recordproxy::SameHolder(lhs, rhs)
        && lhs.documentName() == rhs.documentName() && recordproxy::SameDescriptor(lhs, rhs, 11)
        && lhs.documentRevision() == rhs.documentRevision();
}

bool operator!=(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs)
{
    return !(lhs == rhs);
}
