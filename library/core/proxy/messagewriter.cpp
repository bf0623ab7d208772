/*
 * Prepares a borrowed message for editing and writes its fields in place. Both constructors end in
 * initialize(), which gives the unset fields it covers a default and leaves set ones alone, so a
 * new message and a loaded one can be handled alike. After that the setters store their argument
 * as passed, except that the folder setter first picks the side and the single-bit setters merge
 * into the stored word. Access settings live in the message's descriptor, reached through
 * descriptor().
 */
#include "messagewriter.h"

#include "messageflags.h"
#include "messagereader.h"
#include "recordproxy_p.h"

#include "core/lib/timezonedatabase.h"
#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace {

// The current UTC time in the database text form, the same form the default expiration date gets.
std::string Now()
{
    return DbTimestamp(boost::posix_time::microsec_clock::universal_time()).toDbString();
}

} // namespace

MessageWriter::MessageWriter(qelt::data::Message& message)
    : m_message(&message)
{
    initialize();
}

// The sender is replaced by a copy of `user` even if the message had one, but an owner id already
// set is kept.
MessageWriter::MessageWriter(qelt::data::Message& message, const qelt::data::User& user)
    : m_message(&message)
{
    m_message->mutable_message_sender()->CopyFrom(user);
    // Must come before initialize(), which fills an unset owner with the null id; after that this
    // test would fail and the user's id would never be taken.
    if (!m_message->has_message_user_id())
        m_message->set_message_user_id(user.user_id());
    initialize();
}

MessageWriter::~MessageWriter() = default;

// Tests presence, not value, so a stored 0 or empty text counts as set and is kept. Running it
// again on a filled message changes nothing.
void MessageWriter::initialize()
{
    auto& message = *m_message;
    // MessageReader::isValid() rejects the null id, so a new message is not valid until setId()
    // gives it a real one.
    if (!message.has_message_id())
        message.set_message_id(DbId::m_NullId);
    if (!message.has_message_user_id())
        message.set_message_user_id(DbId::m_NullId);
    // A folder on either side is enough to skip this default. Otherwise setFolderId() puts the
    // null id on the side that the recipient flag names.
    if (!message.has_message_folder_id() && !message.has_message_user_message_folder_id())
        setFolderId(DbId::m_NullId);
    // The parent defaults to the root id, unlike the other ids, because isValid() also rejects a
    // null parent.
    if (!message.has_message_parent_id())
        message.set_message_parent_id(DbId::m_RootId);
    if (!message.has_message_parent_relation())
        message.set_message_parent_relation(qelt::data::Message::PARENT_RELATION_NONE);
    if (!message.has_message_subject())
        message.set_message_subject(std::string());
    if (!message.has_message_description())
        message.set_message_description(std::string());
    if (!message.has_message_properties())
        message.set_message_properties(0);
    if (!message.has_message_creation_date())
        message.set_message_creation_date(Now());
    // The clock is read again here, so the two default dates of a new message may differ slightly.
    if (!message.has_message_modification_date())
        message.set_message_modification_date(Now());
    if (!message.has_message_body())
        message.set_message_body(std::string());
    // 0 is the value of TextFormatHtml.
    if (!message.has_message_body_format())
        message.set_message_body_format(0);

    // Fetching the descriptor creates it if needed; the reference then serves the remaining
    // defaults.
    auto& descriptor = this->descriptor();
    // 1 sets bit 0, the bit that setActive() switches, so a new message starts out active.
    if (!descriptor.has_active())
        descriptor.set_active(1);
    if (!descriptor.has_active_region())
        descriptor.set_active_region(TimeZoneDatabase::instance()->getDefaultTimeZoneRegion());
    if (!descriptor.has_active_from())
        descriptor.set_active_from("00:00:00");
    if (!descriptor.has_active_to())
        descriptor.set_active_to("00:00:00");
    if (!descriptor.has_audits())
        descriptor.set_audits(0);
    if (!descriptor.has_password())
        descriptor.set_password(std::string());
    // No permission bit is set by default; each right has to be granted through setPermission() or
    // setPermissions().
    if (!descriptor.has_permissions())
        descriptor.set_permissions(0);
    if (!descriptor.has_session_duration())
        descriptor.set_session_duration(0);
    // The maximum timestamp stands for no expiry, and passing it through DbTimestamp stores it in
    // the database text form.
    if (!descriptor.has_expiration_date())
        descriptor.set_expiration_date(DbTimestamp(std::string(DbTimestamp::m_MaxTimestamp)).toDbString());
    if (!descriptor.has_expiration_action())
        descriptor.set_expiration_action(0);
}

// Replaces the whole record, including the defaults filled in at construction. initialize() is not
// run again, so a field unset in the source is unset here afterwards.
MessageWriter& MessageWriter::operator=(const MessageReader& reader)
{
    m_message->CopyFrom(static_cast<const qelt::data::Message&>(reader));
    return *this;
}

void MessageWriter::setId(int id)
{
    m_message->set_message_id(id);
}

void MessageWriter::setUserId(int id)
{
    m_message->set_message_user_id(id);
}

// Depends on the recipient flag at the time of the call, so the flag has to be in place first. The
// other side's folder is left as it is.
void MessageWriter::setFolderId(int id)
{
    if (messageflags::Received(*m_message))
        m_message->set_message_user_message_folder_id(id);
    else
        m_message->set_message_folder_id(id);
}

void MessageWriter::setParentId(int id)
{
    m_message->set_message_parent_id(id);
}

void MessageWriter::setParentRelation(qelt::data::Message_rfield relation)
{
    m_message->set_message_parent_relation(relation);
}

void MessageWriter::setSubject(const std::string& subject)
{
    m_message->set_message_subject(subject);
}

void MessageWriter::setDescription(const std::string& description)
{
    m_message->set_message_description(description);
}

void MessageWriter::setBody(const std::string& body)
{
    m_message->set_message_body(body);
}

void MessageWriter::setProperties(int properties)
{
    m_message->set_message_properties(properties);
}

// The text is stored without conversion, unlike the default from Now(). MessageReader returns an
// empty date for a text it cannot read.
void MessageWriter::setCreationDate(const std::string& date)
{
    m_message->set_message_creation_date(date);
}

void MessageWriter::setModificationDate(const std::string& date)
{
    m_message->set_message_modification_date(date);
}

void MessageWriter::setBodyFormat(MessageProxy::TextFormat format)
{
    m_message->set_message_body_format(format);
}

// Changes bit 0 and keeps the rest of the word: with 6 stored, true gives 7 and false gives 6.
void MessageWriter::setActive(bool value)
{
    descriptor().set_active(recordproxy::WithBit(descriptor().active(), 0, value));
}

void MessageWriter::setActiveRegion(const std::string& region)
{
    descriptor().set_active_region(region);
}

void MessageWriter::setActiveFrom(const std::string& time)
{
    descriptor().set_active_from(time);
}

void MessageWriter::setActiveTo(const std::string& time)
{
    descriptor().set_active_to(time);
}

void MessageWriter::setAudits(int audits)
{
    descriptor().set_audits(audits);
}

void MessageWriter::setPassword(const std::string& verifier)
{
    descriptor().set_password(verifier);
}

// Replaces the whole word, dropping bits set earlier, where setPermission() changes one and keeps
// the others.
void MessageWriter::setPermissions(int permissions)
{
    descriptor().set_permissions(permissions);
}

// Starting from 1 (view), granting PermissionPrint, bit 6, stores 65; withdrawing it again stores
// 1.
void MessageWriter::setPermission(MessageProxy::Permission i, bool value)
{
    // The index is checked before the descriptor is created.
    const int word = recordproxy::WithBit(m_message->message_security_descriptor().permissions(), i, value);
    descriptor().set_permissions(word);
}

void MessageWriter::setSessionDuration(int seconds)
{
    descriptor().set_session_duration(seconds);
}

// Expects a text already in the form the record should hold, since no conversion takes place here.
void MessageWriter::setExpirationDate(const std::string& date)
{
    descriptor().set_expiration_date(date);
}

void MessageWriter::setExpirationAction(int action)
{
    descriptor().set_expiration_action(action);
}

// The mutable accessor creates the descriptor on first use, so setters need no presence test of
// their own.
qelt::data::SecurityDescriptor& MessageWriter::descriptor()
{
    return *m_message->mutable_message_security_descriptor();
}
