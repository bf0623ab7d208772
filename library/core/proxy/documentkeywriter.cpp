#include "documentkeywriter.h"

#include "documentkeyreader.h"
#include "recordproxy_p.h"

#include "database/lib/dbtimestamp.h"
#include "database/lib/qeltassert.h"

#include "documentkey3.pb.h"

namespace {

// The database text of the timestamp that `date` names; the empty text for an invalid one.
std::string NormalisedDate(const std::string& date)
{
    const DbTimestamp dbTimestamp(date);
    QELT_ASSERT(dbTimestamp.isValid());
    return dbTimestamp.toDbString();
}

} // namespace

DocumentKeyWriter::DocumentKeyWriter(qelt::data::DocumentKey& key, DocumentKeyProxy::Initialization)
    : m_key(key)
{
}

DocumentKeyWriter::~DocumentKeyWriter() = default;

DocumentKeyWriter& DocumentKeyWriter::operator=(const DocumentKeyReader& reader)
{
    m_key.CopyFrom(static_cast<const qelt::data::DocumentKey&>(reader));
    return *this;
}

void DocumentKeyWriter::setDocumentId(int id)
{
    m_key.mutable_document_key_document()->set_document_id(id);
}

void DocumentKeyWriter::setDocumentName(const std::string& name)
{
    m_key.mutable_document_key_document()->set_document_name(name);
}

void DocumentKeyWriter::setUserId(int id)
{
    m_key.mutable_document_key_user()->set_user_id(id);
}

void DocumentKeyWriter::setUserLastName(const std::string& name)
{
    m_key.mutable_document_key_user()->set_user_last_name(name);
}

void DocumentKeyWriter::setUserFirstName(const std::string& name)
{
    m_key.mutable_document_key_user()->set_user_first_name(name);
}

void DocumentKeyWriter::setUserMiddleName(const std::string& name)
{
    m_key.mutable_document_key_user()->set_user_middle_name(name);
}

void DocumentKeyWriter::setDescription(const std::string& description)
{
    m_key.set_document_key_description(description);
}

void DocumentKeyWriter::setProperties(int properties)
{
    m_key.set_document_key_properties(properties);
}

void DocumentKeyWriter::setProperty(DocumentKeyProxy::Property i, bool value)
{
    m_key.set_document_key_properties(recordproxy::WithBit(m_key.document_key_properties(), i, value));
}

void DocumentKeyWriter::setDocumentRevision(const std::string& revision)
{
    m_key.set_document_key_document_revision(revision);
}

void DocumentKeyWriter::setCreationDate(const std::string& date)
{
    m_key.set_document_key_creation_date(NormalisedDate(date));
}

void DocumentKeyWriter::setActive(DocumentKeyProxy::Active i, bool value)
{
    // The index is checked before the descriptor is created.
    const int word = recordproxy::WithBit(m_key.document_key_security_descriptor().active(), i, value);
    descriptor().set_active(word);
}

void DocumentKeyWriter::setActiveOnSunday(bool value) { setActive(ActiveSunday, value); }
void DocumentKeyWriter::setActiveOnMonday(bool value) { setActive(ActiveMonday, value); }
void DocumentKeyWriter::setActiveOnTuesday(bool value) { setActive(ActiveTuesday, value); }
void DocumentKeyWriter::setActiveOnWednesday(bool value) { setActive(ActiveWednesday, value); }
void DocumentKeyWriter::setActiveOnThursday(bool value) { setActive(ActiveThursday, value); }
void DocumentKeyWriter::setActiveOnFriday(bool value) { setActive(ActiveFriday, value); }
void DocumentKeyWriter::setActiveOnSaturday(bool value) { setActive(ActiveSaturday, value); }
void DocumentKeyWriter::setActiveDuringJanuary(bool value) { setActive(ActiveJanuary, value); }
void DocumentKeyWriter::setActiveDuringFebruary(bool value) { setActive(ActiveFebruary, value); }
void DocumentKeyWriter::setActiveDuringMarch(bool value) { setActive(ActiveMarch, value); }
void DocumentKeyWriter::setActiveDuringApril(bool value) { setActive(ActiveApril, value); }
void DocumentKeyWriter::setActiveDuringMay(bool value) { setActive(ActiveMay, value); }
void DocumentKeyWriter::setActiveDuringJune(bool value) { setActive(ActiveJune, value); }
void DocumentKeyWriter::setActiveDuringJuly(bool value) { setActive(ActiveJuly, value); }
void DocumentKeyWriter::setActiveDuringAugust(bool value) { setActive(ActiveAugust, value); }
void DocumentKeyWriter::setActiveDuringSeptember(bool value) { setActive(ActiveSeptember, value); }
void DocumentKeyWriter::setActiveDuringOctober(bool value) { setActive(ActiveOctober, value); }
void DocumentKeyWriter::setActiveDuringNovember(bool value) { setActive(ActiveNovember, value); }
void DocumentKeyWriter::setActiveDuringDecember(bool value) { setActive(ActiveDecember, value); }

void DocumentKeyWriter::setActiveRegion(const std::string& region)
{
    descriptor().set_active_region(region);
}

void DocumentKeyWriter::setActiveFrom(const std::string& time)
{
    descriptor().set_active_from(time);
}

void DocumentKeyWriter::setActiveTo(const std::string& time)
{
    descriptor().set_active_to(time);
}

void DocumentKeyWriter::setPassword(const std::string& verifier)
{
    descriptor().set_password(verifier);
}

void DocumentKeyWriter::setPermission(DocumentKeyProxy::Permission i, bool value)
{
    const int word = recordproxy::WithBit(m_key.document_key_security_descriptor().permissions(), i, value);
    descriptor().set_permissions(word);
}

void DocumentKeyWriter::setAudit(DocumentKeyProxy::Audit i, bool value)
{
    const int word = recordproxy::WithBit(m_key.document_key_security_descriptor().audits(), i, value);
    descriptor().set_audits(word);
}

void DocumentKeyWriter::setSessionDuration(int seconds)
{
    descriptor().set_session_duration(seconds);
}

void DocumentKeyWriter::setExpirationDate(const std::string& date)
{
    descriptor().set_expiration_date(NormalisedDate(date));
}

void DocumentKeyWriter::setExpirationAction(DocumentKeyProxy::Action action)
{
    descriptor().set_expiration_action(action);
}

qelt::data::SecurityDescriptor& DocumentKeyWriter::descriptor()
{
    return *m_key.mutable_document_key_security_descriptor();
}
