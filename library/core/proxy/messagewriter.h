#pragma once

#include "messageproxy.h"

#include "message3.pb.h"

#include <string>

class MessageReader;

// Completes and writes a borrowed message. Constructing it fills every absent field of the
// message and of its descriptor with its default, so a new message is whole before anybody edits
// it and an existing one keeps what it has; the setters then change one field or one permission
// bit at a time, creating the descriptor when it is absent. Nothing is ever cleared.
class MessageWriter : public MessageProxy
{
public:
    explicit MessageWriter(qelt::data::Message& message);
    // Makes the sender a copy of `user` and, when the message has no owner yet, makes the user
    // its owner; then completes the message.
    MessageWriter(qelt::data::Message& message, const qelt::data::User& user);
    ~MessageWriter() override;

    // Fills every absent field with its default (the constructors run it).
    void initialize();

    // Replaces the whole borrowed message by a copy of the reader's message.
    MessageWriter& operator=(const MessageReader& reader);

    void setId(int id);
    void setUserId(int id);
    // The recipient's folder on a received copy, the owner's folder otherwise.
    void setFolderId(int id);
    void setParentId(int id);
    void setParentRelation(qelt::data::Message_rfield relation);
    void setSubject(const std::string& subject);
    void setDescription(const std::string& description);
    void setBody(const std::string& body);
    void setProperties(int properties);
    // Stored unchanged.
    void setCreationDate(const std::string& date);
    void setModificationDate(const std::string& date);
    void setBodyFormat(MessageProxy::TextFormat format);

    // Switches the message on or off (bit 0 of the active word), keeping the other bits.
    void setActive(bool value);
    void setActiveRegion(const std::string& region);
    void setActiveFrom(const std::string& time);
    void setActiveTo(const std::string& time);
    void setAudits(int audits);
    void setPassword(const std::string& verifier);
    void setPermissions(int permissions);
    // Throws std::out_of_range for an index above 31 before anything is written.
    void setPermission(MessageProxy::Permission i, bool value);
    void setSessionDuration(int seconds);
    // Stored unchanged.
    void setExpirationDate(const std::string& date);
    void setExpirationAction(int action);

private:
    qelt::data::SecurityDescriptor& descriptor();

    qelt::data::Message* m_message;
};
