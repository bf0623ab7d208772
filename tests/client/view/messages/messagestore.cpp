/*
 * Plays the server's side of the message requests from lists in memory. install() sets one handler
 * for each opcode; it hands out a scripted reply if one is queued, and otherwise lets answer()
 * parse the payload, read or change the lists and serialize a reply. Tests fill the same lists
 * with the add methods and read copies of them afterwards, so they see what the client's requests
 * changed. One mutex guards all of it and is not recursive: public methods take it, while find(),
 * copyFor() and recipientRow() count on a caller that holds it.
 */
#include "messagestore.h"

#include "deletemessagedocumentrequest3.pb.h"
#include "deletemessagefolderreply3.pb.h"
#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "groupkey3.pb.h"
#include "insertdocumentkeyreply3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "insertmessagedocumentreply3.pb.h"
#include "insertmessagedocumentrequest3.pb.h"
#include "insertmessagefolderreply3.pb.h"
#include "insertmessagefolderrequest3.pb.h"
#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "insertmessageuserreply3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "opcode.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectgroupkeyrequest3.pb.h"
#include "selectmessagedocumentreply3.pb.h"
#include "selectmessagedocumentrequest3.pb.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagefolderrequest3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "selectuserreply3.pb.h"
#include "selectuserrequest3.pb.h"
#include "sqlstate.h"
#include "updatemessagefolderrequest3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserrequest3.pb.h"

#include <algorithm>

namespace talvessa::test {

namespace {

// A reply with no field set and no rows serializes to an empty string, so an empty select result
// looks the same on the wire as the bare std::string() that the updates answer with.
template <typename Record> std::string serialized(const Record& record)
{
    std::string payload;
    record.SerializeToString(&payload);
    return payload;
}

// The one home group the picker offers: every user of the store but the session's.
constexpr int HomeGroupId = 77;

} // namespace

// Registers a handler for each opcode that answer() has a case for. An opcode added to one of the
// two places needs adding to the other: without a handler the request never gets here, and without
// a case it is answered with an empty payload.
void MessageStore::install(const std::shared_ptr<MessageStore>& store, TestServer& server)
{
    using namespace common::opcode;
    for (int opcode : {DeleteMessageDocument, DeleteMessageFolder, DeleteMessage, DeleteMessageUser,
             InsertDocumentKey, InsertMessageDocument, InsertMessageFolder, InsertMessage, InsertMessageUser,
             SelectDocumentKey, SelectGroupKey, SelectMessageDocument, SelectMessageFolder, SelectMessage,
             SelectMessageUser, SelectUser, UpdateMessageFolder, UpdateMessage, UpdateMessageUser}) {
        // The handler holds the shared pointer by value, which keeps the store alive as long as
        // the server keeps the handler. The opcode is copied too, since the loop variable is gone
        // when a request comes in.
        server.setHandler(opcode, [store, opcode](const ServerRequest& request) {
            // A scripted reply takes the place of the whole operation: a scripted InsertMessage
            // stores nothing. The lock is taken and released here before answer() takes it again.
            if (std::optional<ServerReply> scripted = store->takeScripted(opcode))
                return *scripted;
            return ServerReply::ok(store->answer(opcode, request.payload));
        });
    }
}

// A second user with the same id replaces the first. Messages added earlier keep the sender they
// were given, since addMessage() stores a copy of the user.
qelt::data::User MessageStore::addUser(int userId, const std::string& first, const std::string& middle,
    const std::string& last, int messageFolderId)
{
    qelt::data::User user;
    user.set_user_id(userId);
    user.set_user_first_name(first);
    // Left unset rather than set to an empty string, so has_user_middle_name() tells that there is
    // none.
    if (!middle.empty())
        user.set_user_middle_name(middle);
    user.set_user_last_name(last);
    user.set_user_message_folder_id(messageFolderId);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_users[userId] = user;
    return user;
}

// The id is the test's own choice and does not move m_nextFolderId. It must stay clear of the ids
// which that counter gives to folders inserted by the client, as nothing here looks for
// duplicates.
qelt::data::MessageFolder MessageStore::addFolder(
    int folderId, int ownerId, int parentId, const std::string& name)
{
    qelt::data::MessageFolder folder;
    folder.set_message_folder_id(folderId);
    folder.set_message_folder_user_id(ownerId);
    folder.set_message_folder_parent_id(parentId);
    folder.set_message_folder_name(name);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folders.push_back(folder);
    return folder;
}

// Returns the record as stored, with the sender filled in, which may be more than the caller
// passed.
qelt::data::Message MessageStore::addMessage(qelt::data::Message message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The author has to be added before his messages: an unknown one leaves the sender unset, and
    // adding him later does not fill it. A sender that the caller set is kept.
    const auto author = m_users.find(message.message_user_id());
    if (author != m_users.end() && !message.has_message_sender())
        *message.mutable_message_sender() = author->second;
    m_messages.push_back(message);
    return message;
}

// Files a message with a recipient; without a folder id it goes to the user's own message folder.
// For a user added with folder 1101, leaving the id out gives 1101, while passing 501 files it in
// 501.
void MessageStore::addRecipient(
    int messageId, int userId, int field, int properties, std::optional<int> folderId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Recipient recipient;
    recipient.messageId = messageId;
    recipient.userId = userId;
    recipient.field = field;
    recipient.properties = properties;
    // The user must be in the store when no folder is given. The index operator would otherwise
    // create an empty user, with folder id 0, who then turns up in the SelectUser answer. With a
    // folder given, the user is not looked up.
    recipient.folderId = folderId ? *folderId : m_users[userId].user_message_folder_id();
    recipient.creationDate = "2026-01-05 10:00:00";
    m_recipients.push_back(recipient);
}

// Keeps a document of id and name only, which is what SelectMessageDocument sends back. Neither
// the message nor the document has to exist.
void MessageStore::addAttachment(int messageId, int documentId, const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Attachment attachment;
    attachment.messageId = messageId;
    attachment.document.set_document_id(documentId);
    attachment.document.set_document_name(name);
    m_attachments.push_back(attachment);
}

// The ids go into the nested document and user, where the SelectDocumentKey filter reads them.
// Adding the same pair twice gives two keys.
void MessageStore::addDocumentKey(int documentId, int userId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    qelt::data::DocumentKey key;
    key.mutable_document_key_document()->set_document_id(documentId);
    key.mutable_document_key_user()->set_user_id(userId);
    m_documentKeys.push_back(key);
}

// Replies queue up for each opcode on its own. With two scripted for SelectMessage, the first two
// such requests get them in that order and the third is answered from the lists; other opcodes are
// not affected.
void MessageStore::scriptNext(int opcode, ServerReply reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripted[opcode].push_back(std::move(reply));
}

// Finding and removing the reply happen under one lock, so two requests at the same time cannot
// get the same one. An empty result tells the handler to answer from the lists.
std::optional<ServerReply> MessageStore::takeScripted(int opcode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<ServerReply>& replies = m_scripted[opcode];
    if (replies.empty())
        return std::nullopt;
    ServerReply reply = replies.front();
    replies.erase(replies.begin());
    return reply;
}

std::vector<qelt::data::MessageFolder> MessageStore::folders() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_folders;
}

// Hands out a copy, because a pointer into m_messages could dangle once the lock is released and a
// request adds or deletes a message.
std::optional<qelt::data::Message> MessageStore::message(int messageId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const qelt::data::Message* found = find(messageId);
    return found ? std::optional<qelt::data::Message>(*found) : std::nullopt;
}

// The order is that in which the recipients were added, by the test or by the client's requests.
std::vector<MessageStore::Recipient> MessageStore::recipients(int messageId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Recipient> found;
    for (const Recipient& recipient : m_recipients) {
        if (recipient.messageId == messageId)
            found.push_back(recipient);
    }
    return found;
}

// Takes no lock of its own: recipients() does, and locking here as well would deadlock. With two
// rows for the same user the earlier one is returned.
std::optional<MessageStore::Recipient> MessageStore::recipient(int messageId, int userId) const
{
    for (const Recipient& recipient : recipients(messageId)) {
        if (recipient.userId == userId)
            return recipient;
    }
    return std::nullopt;
}

// A document attached twice is listed twice, in the order of attaching.
std::vector<int> MessageStore::attachmentIds(int messageId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int> ids;
    for (const Attachment& attachment : m_attachments) {
        if (attachment.messageId == messageId)
            ids.push_back(attachment.document.document_id());
    }
    return ids;
}

std::vector<qelt::data::DocumentKey> MessageStore::documentKeys() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_documentKeys;
}

// Gives the same copy that SelectMessageUser sends when asked by recipient, so a test can open a
// message as its receiver would have it. If the message or the recipient is missing, an empty
// record with message id 0 comes back.
qelt::data::Message MessageStore::receivedCopy(int messageId, int userId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const qelt::data::Message* found = find(messageId);
    for (const Recipient& recipient : m_recipients) {
        if (found && recipient.messageId == messageId && recipient.userId == userId)
            return copyFor(*found, recipient);
    }
    return qelt::data::Message();
}

// The caller must hold the lock and use the pointer before m_messages changes, since growing or
// erasing moves the records. Null means no such message.
const qelt::data::Message* MessageStore::find(int messageId) const
{
    for (const qelt::data::Message& message : m_messages) {
        if (message.message_id() == messageId)
            return &message;
    }
    return nullptr;
}

// The writable twin, through which UpdateMessage changes the stored record in place. The same
// limits on lock and pointer hold.
qelt::data::Message* MessageStore::find(int messageId)
{
    for (qelt::data::Message& message : m_messages) {
        if (message.message_id() == messageId)
            return &message;
    }
    return nullptr;
}

// The whole message with the recipient's own fields laid over it. The author's folder stays in
// message_folder_id and the recipient's goes into message_user_message_folder_id: a message kept
// in 1102 by its author and in 501 by its receiver carries both numbers.
qelt::data::Message MessageStore::copyFor(
    const qelt::data::Message& message, const Recipient& recipient) const
{
    qelt::data::Message copy = message;
    copy.set_message_user_is_recipient(true);
    copy.set_message_user_message_id(recipient.messageId);
    copy.set_message_user_user_id(recipient.userId);
    copy.set_message_user_message_folder_id(recipient.folderId);
    copy.set_message_user_field(recipient.field);
    copy.set_message_user_properties(recipient.properties);
    copy.set_message_user_creation_date(recipient.creationDate);
    return copy;
}

// One line of a message's recipient list: who received it, in which field and with which
// properties. Subject, body and message_id stay unset, so the message is known only by
// message_user_message_id, and the recipient flag that copyFor() sets is missing as well.
qelt::data::Message MessageStore::recipientRow(const Recipient& recipient) const
{
    qelt::data::Message row;
    row.set_message_user_message_id(recipient.messageId);
    row.set_message_user_user_id(recipient.userId);
    row.set_message_user_message_folder_id(recipient.folderId);
    row.set_message_user_field(recipient.field);
    row.set_message_user_properties(recipient.properties);
    row.set_message_user_creation_date(recipient.creationDate);
    // Looked up on each request, so a user added after the recipient still appears. An unknown
    // user gives a row with the bare user id.
    const auto user = m_users.find(recipient.userId);
    if (user != m_users.end())
        *row.mutable_message_recipient() = user->second;
    return row;
}

// Holds the lock for the whole request, so that no other request or getter sees a half-made
// change. The updates, and inserting or deleting an attachment, answer with an empty payload; the
// other inserts and deletes fill a reply with a return code or a diagnostic record.
std::string MessageStore::answer(int opcode, const std::string& payload)
{
    using namespace common::opcode;
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (opcode) {
    case SelectMessageFolder: {
        qelt::data::SelectMessageFolderRequest request;
        request.ParseFromString(payload);
        qelt::data::SelectMessageFolderReply reply;
        for (const qelt::data::MessageFolder& folder : m_folders) {
            // The owner must match. The parent counts only if the request names one: with it a
            // single level comes back, without it the user's folders of all levels in one flat
            // list.
            if (folder.message_folder_user_id() == request.message_folder_user_id()
                && (!request.has_message_folder_parent_id()
                    || folder.message_folder_parent_id() == request.message_folder_parent_id()))
                *reply.add_message_folder() = folder;
        }
        return serialized(reply);
    }
    case InsertMessageFolder: {
        qelt::data::InsertMessageFolderRequest request;
        request.ParseFromString(payload);
        qelt::data::MessageFolder folder = request.message_folder();
        // The store gives the id and overrides one in the request. The client learns it from the
        // reply.
        folder.set_message_folder_id(m_nextFolderId++);
        m_folders.push_back(folder);
        qelt::data::InsertMessageFolderReply reply;
        reply.set_message_folder_id(folder.message_folder_id());
        reply.set_return_code(1);
        return serialized(reply);
    }
    case UpdateMessageFolder: {
        qelt::data::UpdateMessageFolderRequest request;
        request.ParseFromString(payload);
        for (qelt::data::MessageFolder& folder : m_folders) {
            // Only the name is taken over. A changed parent or owner in the request has no effect,
            // and an unknown id changes nothing yet gets the same empty answer.
            if (folder.message_folder_id() == request.message_folder().message_folder_id())
                folder.set_message_folder_name(request.message_folder().message_folder_name());
        }
        return std::string();
    }
    case DeleteMessageFolder: {
        qelt::data::DeleteMessageFolderRequest request;
        request.ParseFromString(payload);
        const int id = request.message_folder_id();
        // A folder is in use if an author keeps a message in it or a recipient has filed his copy
        // there. A folder holding nothing but a received message is therefore refused too.
        // Subfolders do not count.
        const bool used
            = std::any_of(m_messages.begin(), m_messages.end(),
                  [id](const qelt::data::Message& message) { return message.message_folder_id() == id; })
            || std::any_of(m_recipients.begin(), m_recipients.end(),
                [id](const Recipient& recipient) { return recipient.folderId == id; });
        qelt::data::DeleteMessageFolderReply reply;
        if (used) {
            // A refusal is told by this record alone: the return code stays unset and the folder
            // stays in the list.
            reply.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::ForeignKeyViolation);
            reply.mutable_sql_diag_rec()->set_sqls("23503");
        } else {
            // Erasing an id that is not there removes nothing and still reports 1.
            m_folders.erase(std::remove_if(m_folders.begin(), m_folders.end(),
                                [id](const qelt::data::MessageFolder& folder) {
                                    return folder.message_folder_id() == id;
                                }),
                m_folders.end());
            reply.set_return_code(1);
        }
        return serialized(reply);
    }
    case SelectMessage: {
        qelt::data::SelectMessageRequest request;
        request.ParseFromString(payload);
        qelt::data::SelectMessageReply reply;
        // A chain id overrules the other filters, which are read only in the branch without it.
        if (request.has_message_chain_id()) {
            // The chain from the given message up to the message that started it.
            const qelt::data::Message* link = find(request.message_chain_id());
            // Goes from the newest message to the oldest. If 3 answers 2 and the parent of 2 is
            // not in the store, the reply holds 3 and then 2, as find() gives null for the missing
            // parent. The bound of 50 ends the walk when messages name each other as parents.
            for (int steps = 0; link && steps < 50; ++steps) {
                *reply.add_message() = *link;
                link = link->has_message_parent_id() ? find(link->message_parent_id()) : nullptr;
            }
        } else {
            for (const qelt::data::Message& message : m_messages) {
                // A message is passed over as soon as one filter that is present does not fit.
                // User 10 with folder 500 gives only his own messages in 500, and a request with
                // no filter gives the whole list.
                if ((request.has_message_id() && message.message_id() != request.message_id())
                    || (request.has_message_user_id()
                        && message.message_user_id() != request.message_user_id())
                    || (request.has_message_folder_id()
                        && message.message_folder_id() != request.message_folder_id()))
                    continue;
                *reply.add_message() = message;
            }
        }
        return serialized(reply);
    }
    case SelectMessageUser: {
        qelt::data::SelectMessageUserRequest request;
        request.ParseFromString(payload);
        qelt::data::SelectMessageUserReply reply;
        for (const Recipient& recipient : m_recipients) {
            // Filters that are present must all fit; those left out let each recipient through.
            // The folder compared is the recipient's, not the author's.
            if ((request.has_message_user_message_id()
                    && recipient.messageId != request.message_user_message_id())
                || (request.has_message_user_user_id() && recipient.userId != request.message_user_user_id())
                || (request.has_message_user_field() && recipient.field != request.message_user_field())
                || (request.has_message_user_message_folder_id()
                    && recipient.folderId != request.message_user_message_folder_id()))
                continue;
            // Null if a recipient was added for a message the store does not hold. A request by
            // recipient leaves it out, having nothing to copy, while a request by message still
            // gets the row. A request that names both counts as one by recipient.
            const qelt::data::Message* message = find(recipient.messageId);
            // Asked by recipient: his copies of the messages; asked by message: its recipient rows.
            if (request.has_message_user_user_id()) {
                if (message)
                    *reply.add_message() = copyFor(*message, recipient);
            } else {
                *reply.add_message() = recipientRow(recipient);
            }
        }
        return serialized(reply);
    }
    case InsertMessage: {
        qelt::data::InsertMessageRequest request;
        request.ParseFromString(payload);
        qelt::data::Message message = request.message();
        // Set before the recipients are read, since they are tied to this id. Unlike addMessage(),
        // this path fills in no sender: the record keeps what the client sent.
        message.set_message_id(m_nextMessageId++);
        m_messages.push_back(message);
        for (const qelt::data::Message& row : request.message_user()) {
            Recipient recipient;
            // The new id is used and not one in the row, because the client cannot know it before
            // the reply.
            recipient.messageId = message.message_id();
            recipient.userId = row.message_user_user_id();
            // Taken as sent: a row without a folder gets 0 here, where addRecipient() would fall
            // back on the user's own folder.
            recipient.folderId = row.message_user_message_folder_id();
            recipient.field = row.message_user_field();
            recipient.properties = row.message_user_properties();
            recipient.creationDate = row.message_user_creation_date();
            m_recipients.push_back(recipient);
        }
        qelt::data::InsertMessageReply reply;
        reply.set_message_id(message.message_id());
        reply.set_return_code(1);
        return serialized(reply);
    }
    case InsertMessageUser: {
        qelt::data::InsertMessageUserRequest request;
        request.ParseFromString(payload);
        const qelt::data::Message& row = request.message();
        Recipient recipient;
        // Here the message exists already, so its id comes from the request. Neither the message
        // nor an earlier row for the same user is looked for; a repeated request adds a second
        // row.
        recipient.messageId = row.message_user_message_id();
        recipient.userId = row.message_user_user_id();
        recipient.folderId = row.message_user_message_folder_id();
        recipient.field = row.message_user_field();
        recipient.properties = row.message_user_properties();
        recipient.creationDate = row.message_user_creation_date();
        m_recipients.push_back(recipient);
        qelt::data::InsertMessageUserReply reply;
        reply.set_return_code(1);
        return serialized(reply);
    }
    case DeleteMessageUser: {
        qelt::data::DeleteMessageUserRequest request;
        request.ParseFromString(payload);
        const auto end
            = std::remove_if(m_recipients.begin(), m_recipients.end(), [&](const Recipient& recipient) {
                  // Both ids must match, so the message's other recipients and the user's other
                  // messages stay.
                  return recipient.messageId == request.message_user_message_id()
                      && recipient.userId == request.message_user_user_id();
              });
        qelt::data::DeleteMessageUserReply reply;
        // Has to be worked out before the erase, which shortens the list and makes the iterator
        // invalid. If nothing matched, remove_if returned the end and the code is 0.
        reply.set_return_code(end != m_recipients.end() ? 1 : 0);
        m_recipients.erase(end, m_recipients.end());
        return serialized(reply);
    }
    case UpdateMessage: {
        qelt::data::UpdateMessageRequest request;
        request.ParseFromString(payload);
        // Merging overwrites the fields that are set in the request and keeps the rest: an update
        // with an id and a new body leaves the subject alone. A field cannot be cleared by leaving
        // it out, and repeated fields are appended to, not replaced.
        if (qelt::data::Message* message = find(request.message().message_id()))
            message->MergeFrom(request.message());
        return std::string();
    }
    case UpdateMessageUser: {
        qelt::data::UpdateMessageUserRequest request;
        request.ParseFromString(payload);
        const qelt::data::Message& change = request.message();
        for (Recipient& recipient : m_recipients) {
            // Finds the row by message and user. The loop goes on after a match, so a doubled row
            // is changed in both places.
            if (recipient.messageId != change.message_user_message_id()
                || recipient.userId != change.message_user_user_id())
                continue;
            // Folder and properties are the only things that can change, each on its own. A
            // request with properties 0 and no folder turns a 1 into 0 and leaves the copy where
            // it is filed; presence is what counts, so 0 is a value like any other.
            if (change.has_message_user_message_folder_id())
                recipient.folderId = change.message_user_message_folder_id();
            if (change.has_message_user_properties())
                recipient.properties = change.message_user_properties();
        }
        return std::string();
    }
    case DeleteMessage: {
        qelt::data::DeleteMessageRequest request;
        request.ParseFromString(payload);
        const int id = request.message_id();
        m_messages.erase(std::remove_if(m_messages.begin(), m_messages.end(),
                             [id](const qelt::data::Message& message) { return message.message_id() == id; }),
            m_messages.end());
        // The recipients go with the message, so that no user's list refers to it any longer. This
        // holds whoever asks, whereas DeleteMessageUser takes away one recipient and leaves the
        // message.
        m_recipients.erase(std::remove_if(m_recipients.begin(), m_recipients.end(),
                               [id](const Recipient& recipient) { return recipient.messageId == id; }),
            m_recipients.end());
        qelt::data::DeleteMessageReply reply;
        // Reported even if no message had this id.
        reply.set_return_code(1);
        return serialized(reply);
    }
    case SelectMessageDocument: {
        qelt::data::SelectMessageDocumentRequest request;
        request.ParseFromString(payload);
        qelt::data::SelectMessageDocumentReply reply;
        for (const Attachment& attachment : m_attachments) {
            // The message id is not optional here as the filters of the other selects are: a
            // request without it reads as 0 and does not list everything.
            if (attachment.messageId != request.message_document_message_id())
                continue;
            qelt::data::MessageDocument* row = reply.add_message_document();
            row->set_message_document_message_id(attachment.messageId);
            // The document id is given twice, in the row and in the nested document, so a reader
            // may take it from either.
            row->set_message_document_document_id(attachment.document.document_id());
            *row->mutable_message_document_document() = attachment.document;
        }
        return serialized(reply);
    }
    case InsertMessageDocument: {
        qelt::data::InsertMessageDocumentRequest request;
        request.ParseFromString(payload);
        Attachment attachment;
        attachment.messageId = request.message_document().message_document_message_id();
        // Only the two ids are taken over, so an attachment made by the client has no name in
        // later answers, unlike one made by addAttachment().
        attachment.document.set_document_id(request.message_document().message_document_document_id());
        m_attachments.push_back(attachment);
        return std::string();
    }
    case DeleteMessageDocument: {
        qelt::data::DeleteMessageDocumentRequest request;
        request.ParseFromString(payload);
        m_attachments.erase(std::remove_if(m_attachments.begin(), m_attachments.end(),
                                [&](const Attachment& attachment) {
                                    // Takes away each attachment of this document to this message.
                                    // The same document attached to another message stays.
                                    return attachment.messageId == request.message_document_message_id()
                                        && attachment.document.document_id()
                                        == request.message_document_document_id();
                                }),
            m_attachments.end());
        return std::string();
    }
    case SelectDocumentKey: {
        qelt::data::SelectDocumentKeyRequest request;
        request.ParseFromString(payload);
        qelt::data::SelectDocumentKeyReply reply;
        for (const qelt::data::DocumentKey& key : m_documentKeys) {
            // Can be asked by document, by user or by both. Document 7 with user 101 gives only
            // the keys of that pair, and without either filter all keys come back.
            if ((request.has_document_key_document_id()
                    && key.document_key_document().document_id() != request.document_key_document_id())
                || (request.has_document_key_user_id()
                    && key.document_key_user().user_id() != request.document_key_user_id()))
                continue;
            *reply.add_document_key() = key;
        }
        return serialized(reply);
    }
    case InsertDocumentKey: {
        qelt::data::InsertDocumentKeyRequest request;
        request.ParseFromString(payload);
        // Stored just as sent, so that documentKeys() shows a test what the client put into the
        // key.
        m_documentKeys.push_back(request.document_key());
        qelt::data::InsertDocumentKeyReply reply;
        reply.set_return_code(1);
        return serialized(reply);
    }
    // The payload is not read: whoever asks gets the same single group, with id and name but no
    // other key field set.
    case SelectGroupKey: {
        qelt::data::SelectGroupKeyReply reply;
        qelt::data::GroupKey* key = reply.add_group_key();
        key->mutable_group_key_group()->set_group_id(HomeGroupId);
        key->mutable_group_key_group()->set_group_name("Everyone");
        return serialized(reply);
    }
    case SelectUser: {
        qelt::data::SelectUserRequest request;
        request.ParseFromString(payload);
        qelt::data::SelectUserReply reply;
        // Everybody comes back but the ids on the request's exclusion list: of users 10, 101 and
        // 102 with 10 excluded, 101 and 102 remain. Other fields of the request are ignored, so
        // asking for another group gives the same users.
        for (const auto& [id, user] : m_users) {
            const auto& excluded = request.exclude_user_id();
            if (std::find(excluded.begin(), excluded.end(), id) == excluded.end())
                *reply.add_user() = user;
        }
        return serialized(reply);
    }
    default:
        // Not reached through install(), as each opcode it registers has a case above.
        return std::string();
    }
}

} // namespace talvessa::test
