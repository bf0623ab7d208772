/*
 * Answers questions about a message straight from the borrowed record, keeping no copy or cache,
 * so a later change to the record shows in the next call. Ids are tested for presence to tell an
 * unset field from a stored 0, while texts and plain numbers rely on the protobuf defaults.
 * Whether the record is a received copy is decided in messageflags::Received(), and folderId()
 * follows that answer. Dates pass through DbTimestamp, and names and permission bits through the
 * recordproxy helpers.
 */
#include "messagereader.h"

#include "messageflags.h"
#include "recordproxy_p.h"

#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"

#include "message3.pb.h"

namespace {

// Presence comes as a separate argument because the protobuf accessor returns a default text for
// an unset field; that text is then never parsed as a date.
std::string IsoDate(bool present, const std::string& text)
{
    return present ? DbTimestamp(text).toIsoString() : std::string();
}

std::string DisplayDate(bool present, const std::string& text)
{
    return present ? DbTimestamp(text).toDisplayString() : std::string();
}

} // namespace

MessageProxy::~MessageProxy() = default;

// Only the address is kept, so the message must outlive the reader.
MessageReader::MessageReader(const qelt::data::Message& message)
    : m_message(&message)
{ }

MessageReader::~MessageReader() = default;

// Hands out the borrowed record itself, not a copy. MessageWriter's assignment from a reader
// copies the message through this conversion.
MessageReader::operator qelt::data::Message const&() const
{
    return *m_message;
}

// Without the presence test an unset id would come back as 0, which a caller could not tell from a
// stored 0.
int MessageReader::id() const
{
    return m_message->has_message_id() ? m_message->message_id() : DbId::m_NullId;
}

int MessageReader::userId() const
{
    return m_message->has_message_user_id() ? m_message->message_user_id() : DbId::m_NullId;
}

// MessageWriter::setFolderId() picks the field by the same test, so a folder written through the
// writer is read back here as long as the recipient flag does not change in between.
int MessageReader::folderId() const
{
    if (messageUserIsRecipient())
        return m_message->message_user_message_folder_id();
    return m_message->message_folder_id();
}

bool MessageReader::messageUserIsRecipient() const
{
    return messageflags::Received(*m_message);
}

// The plain opposite of the recipient test, so a record whose recipient flag is unset counts as
// the sender's.
bool MessageReader::messageUserIsSender() const
{
    return !messageUserIsRecipient();
}

int MessageReader::parentId() const
{
    return m_message->has_message_parent_id() ? m_message->message_parent_id() : DbId::m_NullId;
}

// The value -1 marks an unset relation, since the protobuf default would look like a stored one.
int MessageReader::parentRelation() const
{
    return m_message->has_message_parent_relation() ? m_message->message_parent_relation() : -1;
}

std::string MessageReader::subject() const
{
    return m_message->message_subject();
}

std::string MessageReader::description() const
{
    return m_message->message_description();
}

std::string MessageReader::body() const
{
    return m_message->message_body();
}

int MessageReader::properties() const
{
    return m_message->message_properties();
}

int MessageReader::bodyFormat() const
{
    return m_message->message_body_format();
}

std::string MessageReader::creationDate() const
{
    return IsoDate(m_message->has_message_creation_date(), m_message->message_creation_date());
}

std::string MessageReader::modificationDate() const
{
    return IsoDate(m_message->has_message_modification_date(), m_message->message_modification_date());
}

std::string MessageReader::creationDateDisplay() const
{
    return DisplayDate(m_message->has_message_creation_date(), m_message->message_creation_date());
}

std::string MessageReader::modificationDateDisplay() const
{
    return DisplayDate(m_message->has_message_modification_date(), m_message->message_modification_date());
}

// An unset descriptor reads as protobuf's default instance, giving 0 and thus no permissions;
// nothing is created in the record.
int MessageReader::permissions() const
{
    return m_message->message_security_descriptor().permissions();
}

// The word is tested even when the message has no descriptor, so a valid index then gives false.
// With a word of 257 (256 + 1), PermissionView (bit 0) and PermissionReply (bit 8) are granted and
// PermissionPrint (bit 6) is not.
bool MessageReader::permission(MessageProxy::Permission i) const
{
    return recordproxy::TestBit(true, permissions(), i);
}

std::string MessageReader::senderLastName() const
{
    return m_message->message_sender().user_last_name();
}

std::string MessageReader::senderFirstName() const
{
    return m_message->message_sender().user_first_name();
}

std::string MessageReader::senderMiddleName() const
{
    return m_message->message_sender().user_middle_name();
}

// An unset sender contributes three empty name parts, so the helper is called with empty texts
// rather than skipped.
std::string MessageReader::senderDisplayName() const
{
    return recordproxy::DisplayName(senderLastName(), senderFirstName(), senderMiddleName());
}

std::string MessageReader::senderDisplayNameAlphabetical() const
{
    return recordproxy::DisplayNameAlphabetical(senderLastName(), senderFirstName(), senderMiddleName());
}

// Both levels are tested: a sender can be present without a folder id, and reading that field
// directly would give 0 instead of the null id.
int MessageReader::senderFolderId() const
{
    if (m_message->has_message_sender() && m_message->message_sender().has_user_folder_id())
        return m_message->message_sender().user_folder_id();
    return DbId::m_NullId;
}

int MessageReader::senderMessageFolderId() const
{
    if (m_message->has_message_sender() && m_message->message_sender().has_user_message_folder_id())
        return m_message->message_sender().user_message_folder_id();
    return DbId::m_NullId;
}

// Returns a copy that stays usable after the message is gone; an unset sender gives a User with no
// fields set.
qelt::data::User MessageReader::sender() const
{
    return m_message->message_sender();
}

std::string MessageReader::recipientLastName() const
{
    return m_message->message_recipient().user_last_name();
}

std::string MessageReader::recipientFirstName() const
{
    return m_message->message_recipient().user_first_name();
}

std::string MessageReader::recipientMiddleName() const
{
    return m_message->message_recipient().user_middle_name();
}

std::string MessageReader::recipientDisplayName() const
{
    return recordproxy::DisplayName(recipientLastName(), recipientFirstName(), recipientMiddleName());
}

std::string MessageReader::recipientDisplayNameAlphabetical() const
{
    return recordproxy::DisplayNameAlphabetical(
        recipientLastName(), recipientFirstName(), recipientMiddleName());
}

int MessageReader::recipientFolderId() const
{
    if (m_message->has_message_recipient() && m_message->message_recipient().has_user_folder_id())
        return m_message->message_recipient().user_folder_id();
    return DbId::m_NullId;
}

// The message folder is a separate field from the user folder above, so one can be set while the
// other gives the null id.
int MessageReader::recipientMessageFolderId() const
{
    if (m_message->has_message_recipient() && m_message->message_recipient().has_user_message_folder_id())
        return m_message->message_recipient().user_message_folder_id();
    return DbId::m_NullId;
}

qelt::data::User MessageReader::recipient() const
{
    return m_message->message_recipient();
}

// Reads the raw fields, not id(), parentId() and userId(), which would turn an unset id into the
// null id and change the result.
bool MessageReader::isValid() const
{
    // An unset id reads as 0 here, so a message whose ids are all unset counts as valid.
    return m_message->message_id() != DbId::m_NullId && m_message->message_parent_id() != DbId::m_NullId
        && m_message->message_user_id() != DbId::m_NullId;
}
