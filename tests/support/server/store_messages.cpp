// Message folders, messages, their recipient rows and their attachments: who reads a message,
// who changes it, and what each recipient's copy looks like.

#include "support/server/store.h"

#include "support/server/criteria.h"
#include "support/server/store_p.h"

#include "core/proxy/messageflags.h"

#include "deletemessagedocumentreply3.pb.h"
#include "deletemessagedocumentrequest3.pb.h"
#include "deletemessagefolderreply3.pb.h"
#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertmessagedocumentreply3.pb.h"
#include "insertmessagedocumentrequest3.pb.h"
#include "insertmessagefolderreply3.pb.h"
#include "insertmessagefolderrequest3.pb.h"
#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "insertmessageuserreply3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "messagedocument3.pb.h"
#include "selectmessagedocumentreply3.pb.h"
#include "selectmessagedocumentrequest3.pb.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagefolderrequest3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "updatemessagefolderreply3.pb.h"
#include "updatemessagefolderrequest3.pb.h"
#include "updatemessagereply3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserreply3.pb.h"
#include "updatemessageuserrequest3.pb.h"

#include <climits>

namespace talvessa::test {

using namespace qelt::data;
using namespace storage;

namespace {

// The id a message without a parent carries.
constexpr int NoParent = INT_MIN + 1;

// The fields of a message that the server keeps: no per-user fields and no caches.
Message messagePart(Message record)
{
    // Whatever a client sends in these fields is dropped before storing, because they differ per
    // reader: recipientRow() fills the per-user ones from message_users when a copy is read. The
    // message id and the sender stay in, so insertMessage() and updateMessage() have to deal with
    // those themselves.
    record.clear_message_recipient();
    record.clear_message_user_is_recipient();
    record.clear_message_user_message_id();
    record.clear_message_user_user_id();
    record.clear_message_user_message_folder_id();
    record.clear_message_user_field();
    record.clear_message_user_properties();
    record.clear_message_user_creation_date();
    record.clear_message_chain_cache();
    record.clear_message_parent_chain_cache();
    return record;
}

} // namespace

// ---------------------------------------------------------------- message folders

int Store::Impl::messageFolderOwner(int id)
{
    // Callers pass the result straight to mayChange() without first asking whether the folder
    // exists, so the value integerOf() gives for no row takes part in their rights decision.
    return integerOf("SELECT user_id FROM message_folders WHERE id = ?", id);
}

// Works on its own copy of the record, so a newly chosen id never reaches the caller's object.
// Callers take it from the returned outcome, as addMessageFolder() does.
storage::Outcome Store::Impl::putMessageFolder(MessageFolder record)
{
    Statement insert(db, "INSERT INTO message_folders(id, user_id, parent_id, record) VALUES(?, ?, ?, ?)");
    // The binding order follows the column list. The parent is a reference that may be absent;
    // selectMessageFolders() reads a NULL parent back as 0.
    insert.bindReference(record.message_folder_id())
        .bind(record.message_folder_user_id())
        .bindReference(record.message_folder_parent_id())
        .bindRecord(record);
    return insertKeepingId(insert, record, &MessageFolder::message_folder_id,
        &MessageFolder::set_message_folder_id, "message_folders");
}

// Reads every folder in rowid order and filters here rather than in SQL. A filter the request
// leaves unset lets all rows pass, and the ones that are set must all match.
ServerReply Store::Impl::selectMessageFolders(int me, const ServerRequest& request)
{
    return handle<SelectMessageFolderRequest, SelectMessageFolderReply>(
        request, [&](const SelectMessageFolderRequest& select, SelectMessageFolderReply& reply) {
            // The column numbers used below depend on this order: 0 is the record, 1 the id, 2 the
            // owner, 3 the parent. COALESCE lets a filter on parent 0 find the folders without a
            // parent.
            Statement query(
                db, "SELECT record, id, user_id, COALESCE(parent_id, 0) FROM message_folders ORDER BY rowid");
            while (query.next()) {
                // Rights come before the filters, so asking for a foreign folder by its id gives
                // an empty reply and not an error.
                if (!mayChange(query.integer(2), me))
                    continue;
                if ((select.has_message_folder_id() && query.integer(1) != select.message_folder_id())
                    || (select.has_message_folder_user_id()
                        && query.integer(2) != select.message_folder_user_id())
                    || (select.has_message_folder_parent_id()
                        && query.integer(3) != select.message_folder_parent_id()))
                    continue;
                *reply.add_message_folder() = query.record<MessageFolder>(0);
            }
        });
}

// Creates a folder under a parent the caller may change. The new folder belongs to the caller,
// whatever owner the request names.
ServerReply Store::Impl::insertMessageFolder(int me, const ServerRequest& request)
{
    return handle<InsertMessageFolderRequest, InsertMessageFolderReply>(
        request, [&](const InsertMessageFolderRequest& insert, InsertMessageFolderReply& reply) {
            MessageFolder record = insert.message_folder();
            // An id sent by the client is discarded, which leaves the choice to
            // putMessageFolder(); withId() then carries the chosen id into the reply.
            record.clear_message_folder_id();
            if (!mayChange(messageFolderOwner(record.message_folder_parent_id()), me))
                return Outcome::notOwner();
            record.set_message_folder_user_id(me);
            return withId(reply, &InsertMessageFolderReply::set_message_folder_id,
                transaction([&] { return putMessageFolder(record); }));
        });
}

// Changes only what the request sets: a request with just an id and a new name keeps the stored
// parent, because MergeFrom() leaves alone the fields that are unset in its source.
ServerReply Store::Impl::updateMessageFolder(int me, const ServerRequest& request)
{
    return handle<UpdateMessageFolderRequest, UpdateMessageFolderReply>(
        request, [&](const UpdateMessageFolderRequest& update, UpdateMessageFolderReply&) {
            const int id = update.message_folder().message_folder_id();
            Statement select(db, "SELECT record, user_id FROM message_folders WHERE id = ?");
            select.bind(id);
            if (!select.next())
                return Outcome::notFound();
            if (!mayChange(select.integer(1), me))
                return Outcome::notOwner();
            MessageFolder changed = select.record<MessageFolder>(0);
            // Taken before the merge, since the request may carry another user id that MergeFrom()
            // would copy over the stored one. Putting it back keeps the record in line with the
            // user_id column, which this update does not write.
            const int owner = changed.message_folder_user_id();
            changed.MergeFrom(update.message_folder());
            changed.set_message_folder_user_id(owner);
            // The parent is held twice, in its column and inside the record. Both have to be
            // written together, because selectMessageFolders() filters on the column but returns
            // the record.
            Statement write(db, "UPDATE message_folders SET parent_id = ?, record = ? WHERE id = ?");
            write.bindReference(changed.message_folder_parent_id()).bindRecord(changed).bind(id);
            return commit(write);
        });
}

ServerReply Store::Impl::deleteMessageFolder(int me, const ServerRequest& request)
{
    return handle<DeleteMessageFolderRequest, DeleteMessageFolderReply>(
        request, [&](const DeleteMessageFolderRequest& remove, DeleteMessageFolderReply&) {
            // The rights check runs before anything is known about the folder's existence, so
            // notFound() below is reached only when mayChange() lets the looked-up owner pass.
            if (!mayChange(messageFolderOwner(remove.message_folder_id()), me))
                return Outcome::notOwner();
            // Messages, received rows and sub-folders that refer to it keep it.
            Statement write(db, "DELETE FROM message_folders WHERE id = ?");
            write.bind(remove.message_folder_id());
            const Outcome outcome = commit(write);
            // A DELETE that matches no row still succeeds in SQL, so the count of changed rows
            // tells a missing folder from a deleted one. A failed commit keeps its own outcome.
            return outcome.ok() && changes() == 0 ? Outcome::notFound() : outcome;
        });
}

// ---------------------------------------------------------------- messages

std::optional<Message> Store::Impl::message(int id)
{
    // Applies no rights check. The request handlers follow it with mayReadMessage() or
    // ownsMessage() before they reveal or change anything.
    return recordOf<Message>("SELECT record FROM messages WHERE id = ?", id);
}

bool Store::Impl::isRecipient(int messageId, int userId)
{
    Statement select(db, "SELECT 1 FROM message_users WHERE message_id = ? AND user_id = ?");
    select.bind(messageId).bind(userId);
    return select.next();
}

// The owner and the recipients of a message may read it, and so may whoever may read a message
// that answers it.
bool Store::Impl::mayReadMessage(int me, const Message& message, int depth)
{
    // The direct grounds are tested first and need at most one query. A message whose user id is 0
    // is readable by everybody.
    if (message.message_user_id() == me || message.message_user_id() == 0
        || isRecipient(message.message_id(), me))
        return true;
    // Bounds the recursion, also when parent references form a loop. A message reached at depth 51
    // is still tested for owner and recipient above, but its own answers are not searched.
    if (depth > 50)
        return false;
    // Follows the answers downwards. If user 1 writes message 3 and answers it with message 7 sent
    // to user 2, user 2 has no row for 3 but may read it, because 7 names 3 as its parent and user
    // 2 is a recipient of 7.
    Statement children(db, "SELECT record FROM messages WHERE parent_id = ?");
    children.bind(message.message_id());
    for (const Message& answer : children.records<Message>()) {
        // One readable answer is enough, so the search ends at the first.
        if (mayReadMessage(me, answer, depth + 1))
            return true;
    }
    return false;
}

storage::Outcome Store::Impl::putMessage(Message record)
{
    // Only the column gets 0 in place of NoParent; the record keeps the value it came with.
    // Without this the marker would be stored as a reference to a message with that id. Code that
    // reads the parent from the record must therefore expect both values.
    const int parent = record.message_parent_id() == NoParent ? 0 : record.message_parent_id();
    Statement insert(
        db, "INSERT INTO messages(id, user_id, folder_id, parent_id, record) VALUES(?, ?, ?, ?, ?)");
    insert.bindReference(record.message_id())
        .bind(record.message_user_id())
        .bindReference(record.message_folder_id())
        .bindReference(parent)
        .bindRecord(record);
    return insertKeepingId(insert, record, &Message::message_id, &Message::set_message_id, "messages");
}

// Answers two kinds of question: a chain upwards from one message, or a filtered list. A chain id
// takes precedence, and the other filters are then ignored. Refusals show as missing messages, not
// as an error.
ServerReply Store::Impl::selectMessages(int me, const ServerRequest& request)
{
    return handle<SelectMessageRequest, SelectMessageReply>(
        request, [&](const SelectMessageRequest& select, SelectMessageReply& reply) {
            if (select.has_message_chain_id()) {
                // The chain from the given message up to the message that started it.
                std::optional<Message> link = message(select.message_chain_id());
                // The reply starts with the given message and goes on to its parents: if 9 answers
                // 7 and 7 answers 3, it holds 9, 7, 3. The walk ends at a missing message, at the
                // first one the caller may not read, or after 50 messages, which also stops a loop
                // of parents.
                for (int steps = 0; link && steps < 50 && mayReadMessage(me, *link); ++steps) {
                    *reply.add_message() = *link;
                    // Both values for "no parent" end the chain, since the record may hold either
                    // of them.
                    link = link->message_parent_id() != NoParent && link->message_parent_id() != 0
                        ? message(link->message_parent_id())
                        : std::nullopt;
                }
                return;
            }
            Statement query(db, "SELECT record FROM messages ORDER BY id");
            while (query.next()) {
                const Message found = query.record<Message>(0);
                // These comparisons use the record and not the columns, so a parent filter has to
                // name the value as the message carries it: NoParent and 0 are different here.
                if ((select.has_message_id() && found.message_id() != select.message_id())
                    || (select.has_message_user_id() && found.message_user_id() != select.message_user_id())
                    || (select.has_message_folder_id()
                        && found.message_folder_id() != select.message_folder_id())
                    || (select.has_message_parent_id()
                        && found.message_parent_id() != select.message_parent_id()))
                    continue;
                // Without a message id the list holds only the caller's own messages, even if the
                // request filters by another user. Messages received from others are listed by
                // selectReceived(); a single one can be fetched here by its id.
                if (!select.has_message_id() && found.message_user_id() != me)
                    continue;
                // Comes last because mayReadMessage() may run a query for each answer below the
                // message; rows that fail the plain comparisons never get this far.
                if (!mayReadMessage(me, found)
                    || !messageMatches(select, found, fullName(found.message_sender())))
                    continue;
                *reply.add_message() = found;
            }
        });
}

// Stores the message with its recipients and attachments in one transaction. The caller becomes
// author and sender, whatever the request says about either.
ServerReply Store::Impl::insertMessage(int me, const ServerRequest& request)
{
    return handle<InsertMessageRequest, InsertMessageReply>(
        request, [&](const InsertMessageRequest& insert, InsertMessageReply& reply) {
            Message record = messagePart(insert.message());
            // The client's id is dropped so that putMessage() settles it. The sender is copied
            // into the record, and later reads return this stored copy.
            record.clear_message_id();
            record.set_message_user_id(me);
            *record.mutable_message_sender() = publicUser(me);
            // The target folder must be one the caller may change; this is decided before anything
            // is written.
            if (!mayChange(messageFolderOwner(record.message_folder_id()), me))
                return Outcome::notOwner();
            return withId(reply, &InsertMessageReply::set_message_id, transaction([&] {
                // The rows below hang on inserted.id, the id just given to the message. Any
                // message id inside the request's rows is ignored, as the client cannot know the
                // new one yet.
                Outcome inserted = putMessage(record);
                // The loop condition skips all rows if the message itself failed. The first row
                // that fails ends the work, and its outcome becomes the result of the whole
                // transaction.
                for (int i = 0; inserted.ok() && i < insert.message_user_size(); ++i) {
                    const Outcome row = deliver(insert.message_user(i), inserted.id);
                    if (!row.ok())
                        return row;
                }
                for (int i = 0; inserted.ok() && i < insert.message_document_size(); ++i) {
                    const Outcome row = putAttachment(inserted.id, insert.message_document(i));
                    if (!row.ok())
                        return row;
                }
                // The message's outcome is returned, not that of the last row, because withId()
                // needs the message id for the reply.
                return inserted;
            }));
        });
}

// Merges the fields set in the request into the stored message. Per-user fields are stripped
// first; a recipient's folder and properties are changed through updateRecipient() instead.
ServerReply Store::Impl::updateMessage(int me, const ServerRequest& request)
{
    return handle<UpdateMessageRequest, UpdateMessageReply>(
        request, [&](const UpdateMessageRequest& update, UpdateMessageReply&) {
            const std::optional<Message> current = message(update.message().message_id());
            if (!current)
                return Outcome::notFound();
            if (!ownsMessage(me, *current))
                return Outcome::notOwner();
            Message changed = *current;
            changed.MergeFrom(messagePart(update.message()));
            // The merge may have brought in another author or sender, so the stored ones are put
            // back: an update cannot hand a message over to another user.
            changed.set_message_user_id(current->message_user_id());
            if (current->has_message_sender())
                *changed.mutable_message_sender() = current->message_sender();
            // Tested on the merged record: it covers the new folder when the request moves the
            // message, and the present folder when it does not.
            if (!mayChange(messageFolderOwner(changed.message_folder_id()), me))
                return Outcome::notOwner();
            // The folder is kept both in its column and in the record, so one statement writes
            // both and they cannot drift apart.
            Statement write(db, "UPDATE messages SET folder_id = ?, record = ? WHERE id = ?");
            write.bindReference(changed.message_folder_id()).bindRecord(changed).bind(changed.message_id());
            return commit(write);
        });
}

// Deletes the message for everyone and therefore asks for ownership. A recipient who only wants to
// be rid of a copy uses deleteRecipient(), which removes just that row.
ServerReply Store::Impl::deleteMessage(int me, const ServerRequest& request)
{
    return handle<DeleteMessageRequest, DeleteMessageReply>(
        request, [&](const DeleteMessageRequest& remove, DeleteMessageReply&) {
            const std::optional<Message> current = message(remove.message_id());
            if (!current)
                return Outcome::notFound();
            if (!ownsMessage(me, *current))
                return Outcome::notOwner();
            // Answers to the message keep it (their parent reference); its rows and attachments go.
            Statement write(db, "DELETE FROM messages WHERE id = ?");
            write.bind(remove.message_id());
            return commit(write);
        });
}

// ---------------------------------------------------------------- recipients

std::vector<Store::Recipient> Store::Impl::recipients(
    const char* where, const std::function<void(Statement&)>& bind)
{
    // The condition is pasted into the SQL text as it stands, so it should hold only fixed text
    // with placeholders; values go in through bind. The condition "1" selects every row and needs
    // no binding. The joined string is a temporary that lives only to the end of this declaration.
    Statement select(db,
        (std::string("SELECT message_id, user_id, COALESCE(folder_id, 0), field, properties, creation_date "
                     "FROM message_users WHERE ")
            + where + " ORDER BY rowid")
            .c_str());
    bind(select);
    std::vector<Recipient> found;
    while (select.next()) {
        // The values are placed by position, so the column list above and the member order of
        // Recipient must change together. A row without a folder gets folder 0.
        found.push_back(Recipient {select.integer(0), select.integer(1), select.integer(2), select.integer(3),
            select.integer(4), select.text(5)});
    }
    return found;
}

// Builds a Message that carries only the per-user fields and nothing of the message itself,
// neither subject nor sender. selectReceived() returns it bare, and receivedCopy() lays it over
// the full message.
Message Store::Impl::recipientRow(const Recipient& recipient)
{
    Message row;
    row.set_message_user_message_id(recipient.messageId);
    row.set_message_user_user_id(recipient.userId);
    row.set_message_user_message_folder_id(recipient.folderId);
    row.set_message_user_field(recipient.field);
    row.set_message_user_properties(recipient.properties);
    row.set_message_user_creation_date(recipient.creationDate);
    // A row may name a user the store does not hold; the recipient then stays unset and only the
    // user id is given.
    if (user(recipient.userId))
        *row.mutable_message_recipient() = publicUser(recipient.userId);
    return row;
}

// Joins the shared message and one recipient's row into what that recipient sees. The row is
// merged last, so its per-user values win over any left in the stored record.
Message Store::Impl::receivedCopy(const Message& message, const Recipient& recipient)
{
    Message copy = message;
    copy.MergeFrom(recipientRow(recipient));
    copy.set_message_user_is_recipient(true);
    return copy;
}

// A row delivered to its recipient arrives unread: the server sets bit 0 of its properties.
storage::Outcome Store::Impl::deliver(Message row, int messageId)
{
    // OR keeps the other bits: properties 4 become 5, and 5 stays 5. Seeded rows do not pass
    // through here, so addRecipient() can also create rows that are already read.
    row.set_message_user_properties(row.message_user_properties() | messageflags::UnreadBit);
    return putRecipient(row, messageId);
}

// The message id comes from the parameter; the one in the row is not looked at, because for a new
// message it cannot be right yet. It only runs the statement and leaves the transaction to its
// callers.
storage::Outcome Store::Impl::putRecipient(const Message& row, int messageId)
{
    Statement insert(db,
        "INSERT INTO message_users(message_id, user_id, folder_id, field, properties, creation_date) "
        "VALUES(?, ?, ?, ?, ?, ?)");
    insert.bind(messageId)
        .bind(row.message_user_user_id())
        .bindReference(row.message_user_message_folder_id())
        .bind(row.message_user_field())
        .bind(row.message_user_properties())
        .bind(row.message_user_creation_date());
    return run(insert);
}

// Goes through every recipient row and answers in one of two shapes. With a user id in the request
// it gives full copies, but only of the caller's own rows, and the text search applies. Without
// one it gives the bare rows of each message the caller may read, and the search is not applied.
ServerReply Store::Impl::selectReceived(int me, const ServerRequest& request)
{
    return handle<SelectMessageUserRequest, SelectMessageUserReply>(
        request, [&](const SelectMessageUserRequest& select, SelectMessageUserReply& reply) {
            for (const Recipient& row : recipients("1", [](Statement&) {})) {
                // A row is skipped as soon as one condition that is set fails. The last two
                // exclude recipients: those listed by id, and the caller when the request asks for
                // that.
                if ((select.has_message_user_message_id()
                        && row.messageId != select.message_user_message_id())
                    || (select.has_message_user_user_id() && row.userId != select.message_user_user_id())
                    || (select.has_message_user_field() && row.field != select.message_user_field())
                    || (select.has_message_user_message_folder_id()
                        && row.folderId != select.message_user_message_folder_id())
                    || contains(select.exclude_user_id(), row.userId)
                    || (select.exclude_session_user_id() && row.userId == me))
                    continue;
                // Reading rights depend on the message and not on the row, so the caller also sees
                // the rows of other recipients of a readable message.
                const std::optional<Message> found = message(row.messageId);
                if (!found || !mayReadMessage(me, *found))
                    continue;
                // Asked by recipient: his copies of the messages; asked by message: its recipient rows.
                if (!select.has_message_user_user_id())
                    *reply.add_message() = recipientRow(row);
                else if (row.userId == me
                    && messageMatches(select, *found, fullName(found->message_sender())))
                    *reply.add_message() = receivedCopy(*found, row);
            }
        });
}

// Adds one recipient to an existing message; only someone who owns the message may do so. The row
// goes through deliver() and so arrives unread, just like those sent along with a new message.
ServerReply Store::Impl::insertRecipient(int me, const ServerRequest& request)
{
    return handle<InsertMessageUserRequest, InsertMessageUserReply>(
        request, [&](const InsertMessageUserRequest& insert, InsertMessageUserReply&) {
            const Message& row = insert.message();
            const std::optional<Message> current = message(row.message_user_message_id());
            // A missing message is refused like a broken reference, whereas updateRecipient() and
            // deleteRecipient() report it as not found.
            if (!current)
                return Outcome::refused("23503", "no such message");
            if (!ownsMessage(me, *current))
                return Outcome::notOwner();
            return transaction([&] { return deliver(row, row.message_user_message_id()); });
        });
}

// A recipient row is changed by its recipient or by the message's owner.
ServerReply Store::Impl::updateRecipient(int me, const ServerRequest& request)
{
    return handle<UpdateMessageUserRequest, UpdateMessageUserReply>(
        request, [&](const UpdateMessageUserRequest& update, UpdateMessageUserReply&) {
            const Message& change = update.message();
            const std::optional<Message> current = message(change.message_user_message_id());
            // Both the message and the row must exist. Testing the row here matters because an
            // UPDATE that matches nothing would still report success.
            if (!current || !isRecipient(change.message_user_message_id(), change.message_user_user_id()))
                return Outcome::notFound();
            if (change.message_user_user_id() != me && !ownsMessage(me, *current))
                return Outcome::notOwner();
            // Folder and properties are separate statements, so they share a transaction. Other
            // fields of the row, such as its field or creation date, are not changed even if the
            // request sets them.
            return transaction([&] {
                // Presence is tested rather than the value, because 0 is a valid request: it takes
                // the row out of its folder.
                if (change.has_message_user_message_folder_id()) {
                    Statement write(
                        db, "UPDATE message_users SET folder_id = ? WHERE message_id = ? AND user_id = ?");
                    write.bindReference(change.message_user_message_folder_id())
                        .bind(change.message_user_message_id())
                        .bind(change.message_user_user_id());
                    const Outcome moved = run(write);
                    if (!moved.ok())
                        return moved;
                }
                // The value replaces the stored properties as a whole and is not combined with
                // them: sending 4 for a row that holds 5 clears the unread bit. A client must
                // therefore send all bits it wants to keep.
                if (change.has_message_user_properties()) {
                    Statement write(
                        db, "UPDATE message_users SET properties = ? WHERE message_id = ? AND user_id = ?");
                    write.bind(change.message_user_properties())
                        .bind(change.message_user_message_id())
                        .bind(change.message_user_user_id());
                    return run(write);
                }
                // Reached when no properties were sent: after a plain move, or for a request that
                // sets neither value, which succeeds without a change.
                return Outcome::done();
            });
        });
}

// Removes one recipient's row; the message and the rows of the other recipients stay. Allowed for
// that recipient and for the message's owner.
ServerReply Store::Impl::deleteRecipient(int me, const ServerRequest& request)
{
    return handle<DeleteMessageUserRequest, DeleteMessageUserReply>(
        request, [&](const DeleteMessageUserRequest& remove, DeleteMessageUserReply&) {
            const std::optional<Message> current = message(remove.message_user_message_id());
            if (!current || !isRecipient(remove.message_user_message_id(), remove.message_user_user_id()))
                return Outcome::notFound();
            if (remove.message_user_user_id() != me && !ownsMessage(me, *current))
                return Outcome::notOwner();
            Statement write(db, "DELETE FROM message_users WHERE message_id = ? AND user_id = ?");
            write.bind(remove.message_user_message_id()).bind(remove.message_user_user_id());
            return commit(write);
        });
}

// ---------------------------------------------------------------- attachments

storage::Outcome Store::Impl::putAttachment(int messageId, const MessageDocument& attachment)
{
    // Only the link is stored: the message id is set to the one given, and the embedded document
    // is removed, since attachedDocument() looks it up again at each read.
    MessageDocument record = attachment;
    record.set_message_document_message_id(messageId);
    record.clear_message_document_document();
    Statement insert(db, "INSERT INTO message_documents(message_id, document_id, record) VALUES(?, ?, ?)");
    insert.bind(messageId).bind(record.message_document_document_id()).bindRecord(record);
    return run(insert);
}

Document Store::Impl::attachedDocument(int documentId, const MessageDocument& stored)
{
    // The store's own document comes first, so a reader sees its present state. Next comes the
    // copy kept in the row, which addAttachment() writes. If neither exists, the reply still names
    // the document by its id.
    if (const std::optional<StoredDocument> found = document(documentId))
        return found->record;
    if (stored.has_message_document_document())
        return stored.message_document_document();
    Document placeholder;
    placeholder.set_document_id(documentId);
    return placeholder;
}

// Lists the attachments of one message in rowid order. The right to read the message decides; a
// missing and an unreadable message both give an empty reply.
ServerReply Store::Impl::selectAttachments(int me, const ServerRequest& request)
{
    return handle<SelectMessageDocumentRequest, SelectMessageDocumentReply>(
        request, [&](const SelectMessageDocumentRequest& select, SelectMessageDocumentReply& reply) {
            const std::optional<Message> current = message(select.message_document_message_id());
            if (!current || !mayReadMessage(me, *current))
                return;
            Statement query(
                db, "SELECT record, document_id FROM message_documents WHERE message_id = ? ORDER BY rowid");
            query.bind(select.message_document_message_id());
            while (query.next()) {
                // In the assignment that follows, C++17 evaluates the right side first, and
                // attachedDocument() relies on it: calling mutable_message_document_document()
                // earlier would create an empty document, and the test for a stored one would then
                // succeed wrongly.
                MessageDocument row = query.record<MessageDocument>(0);
                *row.mutable_message_document_document() = attachedDocument(query.integer(1), row);
                *reply.add_message_document() = row;
            }
        });
}

// Attaches a document to a message that already exists. It needs ownership of the message, not
// just the right to read it, and reports a missing message the way insertRecipient() does.
ServerReply Store::Impl::insertAttachment(int me, const ServerRequest& request)
{
    return handle<InsertMessageDocumentRequest, InsertMessageDocumentReply>(
        request, [&](const InsertMessageDocumentRequest& insert, InsertMessageDocumentReply&) {
            const MessageDocument& row = insert.message_document();
            const std::optional<Message> current = message(row.message_document_message_id());
            if (!current)
                return Outcome::refused("23503", "no such message");
            if (!ownsMessage(me, *current))
                return Outcome::notOwner();
            return transaction([&] { return putAttachment(row.message_document_message_id(), row); });
        });
}

ServerReply Store::Impl::deleteAttachment(int me, const ServerRequest& request)
{
    return handle<DeleteMessageDocumentRequest, DeleteMessageDocumentReply>(
        request, [&](const DeleteMessageDocumentRequest& remove, DeleteMessageDocumentReply&) {
            const std::optional<Message> current = message(remove.message_document_message_id());
            if (!current)
                return Outcome::notFound();
            if (!ownsMessage(me, *current))
                return Outcome::notOwner();
            // This removes only the link between message and document, not the document itself. A
            // pair that is not linked matches no row, and the outcome of the commit is returned
            // all the same.
            Statement write(db, "DELETE FROM message_documents WHERE message_id = ? AND document_id = ?");
            write.bind(remove.message_document_message_id()).bind(remove.message_document_document_id());
            return commit(write);
        });
}

// ---------------------------------------------------------------- seeds and reads

MessageFolder Store::addMessageFolder(int folderId, int ownerId, int parentId, const std::string& name)
{
    // The seeding methods skip the rights checks of the request handlers, so a test can set up
    // folders for any user.
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    MessageFolder record;
    // Id 0 asks for a free id: the field stays unset, and the id that was chosen is taken from the
    // outcome below.
    if (folderId != 0)
        record.set_message_folder_id(folderId);
    record.set_message_folder_user_id(ownerId);
    record.set_message_folder_parent_id(parentId);
    record.set_message_folder_name(name);
    const Outcome outcome = d->seed([&] {
        // Clears a folder that already has this id, so seeding the same id again replaces it
        // instead of clashing with it.
        Statement drop(d->db, "DELETE FROM message_folders WHERE id = ?");
        drop.bind(folderId);
        drop.run();
        return d->putMessageFolder(record);
    });
    record.set_message_folder_id(outcome.id);
    return record;
}

// Stores the message as given, without messagePart(), so per-user fields set by the test stay in
// the record.
Message Store::addMessage(Message message)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // A sender set by the test is kept. Otherwise the user record of the author is copied in, and
    // if the store has no such user the sender stays unset.
    if (!message.has_message_sender()) {
        if (const std::optional<User> author = d->user(message.message_user_id()))
            *message.mutable_message_sender() = *author;
    }
    const Outcome outcome = d->seed([&] { return d->putMessage(message); });
    // A failed seed throws at once, so the test stops here and not later at a message that is
    // missing.
    if (!outcome.ok())
        throw std::runtime_error(
            "store: cannot add the message " + message.message_subject() + ": " + outcome.text);
    message.set_message_id(outcome.id);
    return message;
}

void Store::addRecipient(int messageId, int userId, int field, int properties, std::optional<int> folderId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Message row;
    row.set_message_user_user_id(userId);
    row.set_message_user_field(field);
    row.set_message_user_properties(properties);
    // No value means the recipient's own message folder; an explicit 0 is passed on as it is and
    // means no folder.
    row.set_message_user_message_folder_id(
        folderId ? *folderId : d->userOrId(userId).user_message_folder_id());
    row.set_message_user_creation_date("2026-01-05 10:00:00");
    // Calls putRecipient() and not deliver(), so the properties are stored exactly as given,
    // without the unread bit being added.
    d->seed([&] { return d->putRecipient(row, messageId); });
}

void Store::addAttachment(int messageId, int documentId, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    MessageDocument row;
    row.set_message_document_message_id(messageId);
    row.set_message_document_document_id(documentId);
    // Does not use putAttachment(), which would remove the embedded document that is wanted here.
    // A row that clashes on a unique key is replaced, where a plain INSERT would fail.
    Statement write(
        d->db, "INSERT OR REPLACE INTO message_documents(message_id, document_id, record) VALUES(?, ?, ?)");
    // The record keeps the document's name for a document the store does not hold.
    row.mutable_message_document_document()->set_document_id(documentId);
    row.mutable_message_document_document()->set_document_name(name);
    // Bound only now, after the name is set, so that the stored record includes it.
    write.bind(messageId).bind(documentId).bindRecord(row);
    d->seed([&] { return write.run(); });
}

// Gives the folders of all users without a rights check, for tests that look at the store
// directly.
std::vector<MessageFolder> Store::messageFolders() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM message_folders ORDER BY rowid");
    return select.records<MessageFolder>();
}

std::optional<Message> Store::message(int messageId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->message(messageId);
}

std::vector<Message> Store::messages() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM messages ORDER BY id");
    return select.records<Message>();
}

std::vector<Store::Recipient> Store::recipients(int messageId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->recipients("message_id = ?", [messageId](Statement& select) { select.bind(messageId); });
}

// Takes no lock of its own: recipients() locks while it reads and returns a copy, and the loop
// runs over that copy.
std::optional<Store::Recipient> Store::recipient(int messageId, int userId) const
{
    for (const Recipient& row : recipients(messageId)) {
        if (row.userId == userId)
            return row;
    }
    return std::nullopt;
}

// Reads the link rows only, so it also lists ids of documents the store does not hold.
std::vector<int> Store::attachmentIds(int messageId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT document_id FROM message_documents WHERE message_id = ? ORDER BY rowid");
    select.bind(messageId);
    return select.integers();
}

// What the given user would see of the message, or an empty Message if either the message or the
// user's row is missing.
Message Store::receivedCopy(int messageId, int userId) const
{
    // Held over both reads so that they see the same state. recipient() locks the same mutex again
    // on this thread, which works only because it is recursive.
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    const std::optional<Message> found = d->message(messageId);
    const std::optional<Recipient> row = recipient(messageId, userId);
    return found && row ? d->receivedCopy(*found, *row) : Message();
}

} // namespace talvessa::test
