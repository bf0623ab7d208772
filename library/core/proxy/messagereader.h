#pragma once

#include "messageproxy.h"

#include <string>

namespace qelt::data {
class Message;
class User;
} // namespace qelt::data

// Reads a borrowed message, as its sender's record or as a recipient's copy. folderId() answers
// the folder of the viewing user's side: the recipient's folder on a received copy, the owner's
// folder otherwise. Dates are UTC texts; an unset field reads as the null id, 0, the empty text
// or false, and an unset parent relation as -1.
class MessageReader : public MessageProxy
{
public:
    explicit MessageReader(const qelt::data::Message& message);
    ~MessageReader() override;

    operator qelt::data::Message const&() const;

    int id() const;
    int userId() const;
    // 0, not the null id, when the side's folder is unset.
    int folderId() const;
    bool messageUserIsRecipient() const;
    bool messageUserIsSender() const;
    int parentId() const;
    int parentRelation() const;
    std::string subject() const;
    std::string description() const;
    std::string body() const;
    int properties() const;
    int bodyFormat() const;
    // The ISO basic form of the UTC time ("20240305T142201Z"); empty when unset or invalid.
    std::string creationDate() const;
    std::string modificationDate() const;
    // The UTC display form ("2024-03-05 14:22:01"); empty when unset or invalid.
    std::string creationDateDisplay() const;
    std::string modificationDateDisplay() const;
    int permissions() const;
    // Throws std::out_of_range for an index above 31, with or without a descriptor.
    bool permission(MessageProxy::Permission i) const;

    std::string senderLastName() const;
    std::string senderFirstName() const;
    std::string senderMiddleName() const;
    std::string senderDisplayName() const;
    std::string senderDisplayNameAlphabetical() const;
    int senderFolderId() const;
    int senderMessageFolderId() const;
    qelt::data::User sender() const;

    std::string recipientLastName() const;
    std::string recipientFirstName() const;
    std::string recipientMiddleName() const;
    std::string recipientDisplayName() const;
    std::string recipientDisplayNameAlphabetical() const;
    int recipientFolderId() const;
    int recipientMessageFolderId() const;
    qelt::data::User recipient() const;

    // None of the message id, parent id and user id holds the null id (an unset id reads as 0).
    bool isValid() const;

private:
    const qelt::data::Message* m_message;
};
