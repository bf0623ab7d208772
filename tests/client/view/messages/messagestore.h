#pragma once

#include "support/server/testserver.h"

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "message3.pb.h"
#include "messagefolder3.pb.h"
#include "user3.pb.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace talvessa::test {

// The server's side of messaging for the loopback test server: users, message folders, messages
// with their recipients and attached documents, and document keys, with the operations of the
// message windows answered from them. A test asserts what the client left behind by reading the
// store back. The handlers run on the server thread; every access takes the lock.
class MessageStore
{
public:
    struct Recipient
    {
        int messageId = 0;
        int userId = 0;
        int folderId = 0;
        int field = 0;
        int properties = 0;
        std::string creationDate;
    };

    struct Attachment
    {
        int messageId = 0;
        qelt::data::Document document;
    };

    // Answers opcodes 13-16, 21, 28-31, 36, 41, 44-47, 50 and 60-62 from the store.
    static void install(const std::shared_ptr<MessageStore>& store, TestServer& server);

    qelt::data::User addUser(int userId, const std::string& first, const std::string& middle,
        const std::string& last, int messageFolderId);
    qelt::data::MessageFolder addFolder(int folderId, int ownerId, int parentId, const std::string& name);
    // A message of its author (message_user_id) with its sender filled in from the users.
    qelt::data::Message addMessage(qelt::data::Message message);
    void addRecipient(
        int messageId, int userId, int field, int properties = 0, std::optional<int> folderId = {});
    void addAttachment(int messageId, int documentId, const std::string& name);
    void addDocumentKey(int documentId, int userId);

    // The next request of the opcode is answered with this reply and changes nothing.
    void scriptNext(int opcode, ServerReply reply);

    std::vector<qelt::data::MessageFolder> folders() const;
    std::optional<qelt::data::Message> message(int messageId) const;
    std::vector<Recipient> recipients(int messageId) const;
    std::optional<Recipient> recipient(int messageId, int userId) const;
    std::vector<int> attachmentIds(int messageId) const;
    std::vector<qelt::data::DocumentKey> documentKeys() const;

    // What a received copy of the message looks like for one recipient.
    qelt::data::Message receivedCopy(int messageId, int userId) const;

private:
    std::optional<ServerReply> takeScripted(int opcode);
    std::string answer(int opcode, const std::string& payload);
    qelt::data::Message copyFor(const qelt::data::Message& message, const Recipient& recipient) const;
    qelt::data::Message recipientRow(const Recipient& recipient) const;
    const qelt::data::Message* find(int messageId) const;
    qelt::data::Message* find(int messageId);

    mutable std::mutex m_mutex;
    int m_nextFolderId = 700;
    int m_nextMessageId = 900;
    std::map<int, qelt::data::User> m_users;
    std::vector<qelt::data::MessageFolder> m_folders;
    std::vector<qelt::data::Message> m_messages;
    std::vector<Recipient> m_recipients;
    std::vector<Attachment> m_attachments;
    std::vector<qelt::data::DocumentKey> m_documentKeys;
    std::map<int, std::vector<ServerReply>> m_scripted;
};

} // namespace talvessa::test
