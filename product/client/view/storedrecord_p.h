#pragma once

// One record as the server holds it now, read by its ids through a direct exchange. A window
// reads it just before a write that packs several choices into one word, so that only the bits
// its user toggled change, and after its own write, so that it shows what the server stored
// rather than what it listed. Private to the client's view library.
//
// Each read returns at once: storedrecord::document(id).then(this, [](const Stored<Document>&)...)
// hands the continuation the record, or why it is missing.

#include "gui/window/directexchange.h"

#include "gui/window/abstractmainwindow.h"
#include "gui/window/pending.h"
#include "gui/replyreason.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "message3.pb.h"
#include "opcode.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagefolderrequest3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergrouprequest3.pb.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace storedrecord {

// Why a record was not read: the read failed (why says why), or the server no longer holds the
// record (gone; the window then treats it as deleted), or the user's own Cancel gave the read up
// (cancelled; no failure, told as the window tells a Cancel).
struct Missing
{
    QString why;
    bool gone = false;
    bool cancelled = false;
};

// What a read found: the record, or why it is missing.
template <typename Record> struct Stored
{
    std::optional<Record> record;
    Missing missing;
    // The action the read went out in, which the reader asks whether the user cancelled it.
    ExchangeFlight::ActionHandle action;
};

// The first record of the list that the select's reply gives for which matches holds, or why
// there is none, handed to the continuation of the Pending it returns.
template <typename Record, typename Request, typename List, typename Matches>
Pending<Stored<Record>> read(const Request& request, List list, Matches matches)
{
    Promise<Stored<Record>> promise;
    auto read = directexchange::send(request);
    promise.setCancel(read.canceller());
    std::move(read).then(nullptr, [promise, list, matches](const AnswerTo<Request>& answer) {
        Stored<Record> stored;
        stored.action = answer.action;
        const auto* reply = answer.reply();
        if (!answer.done() || !reply) {
            // A select refused because nothing of those ids exists finds the record gone too.
            stored.missing
                = {answer.whyNotDone().isEmpty() ? replyreason::unreadableReply() : answer.whyNotDone(),
                    answer.judged.recordGone, answer.cancelled()};
            promise.resolve(std::move(stored));
            return;
        }
        for (const Record& record : list(*reply)) {
            if (matches(record)) {
                stored.record = record;
                promise.resolve(std::move(stored));
                return;
            }
        }
        stored.missing = {QCoreApplication::translate("Linguist", "RecordNoLongerExistsReason"), true};
        promise.resolve(std::move(stored));
    });
    return promise.pending();
}

inline Pending<Stored<qelt::data::DocumentKey>> documentKey(int documentId, int userId)
{
    qelt::data::SelectDocumentKeyRequest select;
    select.set_document_key_document_id(documentId);
    select.set_document_key_user_id(userId);
    return read<qelt::data::DocumentKey>(
        select,
        [](const qelt::data::SelectDocumentKeyReply& reply) -> const auto& { return reply.document_key(); },
        [=](const qelt::data::DocumentKey& key) {
            return key.document_key_document().document_id() == documentId
                && key.document_key_user().user_id() == userId;
        });
}

// The document as the holder's key lends it: the current revision, or the one the key fixes, with
// its period. A holder may not read the document itself. A key found without a stored revision
// in it is a read that failed; a key the holder no longer has leaves him no document.
inline Pending<Stored<qelt::data::Document>> lentDocument(int documentId, int userId)
{
    Promise<Stored<qelt::data::Document>> promise;
    Pending<Stored<qelt::data::DocumentKey>> keyRead = documentKey(documentId, userId);
    promise.setCancel(keyRead.canceller());
    std::move(keyRead).then(nullptr, [promise](const Stored<qelt::data::DocumentKey>& key) {
        Stored<qelt::data::Document> stored;
        stored.missing = key.missing;
        if (key.record && key.record->document_key_document().has_sys_period())
            stored.record = key.record->document_key_document();
        else if (key.record)
            stored.missing = {replyreason::unreadableReply(), false};
        promise.resolve(std::move(stored));
    });
    return promise.pending();
}

inline Pending<Stored<qelt::data::FolderKey>> folderKey(int folderId, int userId)
{
    qelt::data::SelectFolderKeyRequest select;
    select.set_folder_key_folder_id(folderId);
    select.set_folder_key_user_id(userId);
    return read<qelt::data::FolderKey>(
        select,
        [](const qelt::data::SelectFolderKeyReply& reply) -> const auto& { return reply.folder_key(); },
        [=](const qelt::data::FolderKey& key) {
            return key.folder_key_folder().folder_id() == folderId
                && key.folder_key_user().user_id() == userId;
        });
}

inline Pending<Stored<qelt::data::Document>> document(int documentId)
{
    qelt::data::SelectDocumentRequest select;
    select.set_document_id(documentId);
    return read<qelt::data::Document>(
        select, [](const qelt::data::SelectDocumentReply& reply) -> const auto& { return reply.document(); },
        [=](const qelt::data::Document& document) { return document.document_id() == documentId; });
}

inline Pending<Stored<qelt::data::Folder>> folder(int folderId)
{
    qelt::data::SelectFolderRequest select;
    select.set_folder_id(folderId);
    return read<qelt::data::Folder>(
        select, [](const qelt::data::SelectFolderReply& reply) -> const auto& { return reply.folder(); },
        [=](const qelt::data::Folder& folder) { return folder.folder_id() == folderId; });
}

// A message of the user's own, as its author holds it.
inline Pending<Stored<qelt::data::Message>> message(int messageId)
{
    qelt::data::SelectMessageRequest select;
    select.set_message_id(messageId);
    return read<qelt::data::Message>(
        select, [](const qelt::data::SelectMessageReply& reply) -> const auto& { return reply.message(); },
        [=](const qelt::data::Message& message) { return message.message_id() == messageId; });
}

// The user's copy of a message he received.
inline Pending<Stored<qelt::data::Message>> receivedMessage(int messageId, int userId)
{
    qelt::data::SelectMessageUserRequest select;
    select.set_message_user_message_id(messageId);
    select.set_message_user_user_id(userId);
    return read<qelt::data::Message>(
        select,
        [](const qelt::data::SelectMessageUserReply& reply) -> const auto& { return reply.message(); },
        [=](const qelt::data::Message& message) {
            return message.message_id() == messageId && message.message_user_user_id() == userId;
        });
}

inline Pending<Stored<qelt::data::MessageFolder>> messageFolder(int messageFolderId)
{
    qelt::data::SelectMessageFolderRequest select;
    select.set_message_folder_id(messageFolderId);
    return read<qelt::data::MessageFolder>(
        select, [](const qelt::data::SelectMessageFolderReply& reply) -> const auto& {
            return reply.message_folder();
        },
        [=](const qelt::data::MessageFolder& folder) {
            return folder.message_folder_id() == messageFolderId;
        });
}

inline Pending<Stored<qelt::data::UserGroup>> userGroup(int userGroupId)
{
    qelt::data::SelectUserGroupRequest select;
    select.set_user_group_group_id(userGroupId);
    return read<qelt::data::UserGroup>(
        select,
        [](const qelt::data::SelectUserGroupReply& reply) -> const auto& { return reply.user_group(); },
        [=](const qelt::data::UserGroup& group) { return group.user_group_group_id() == userGroupId; });
}

} // namespace storedrecord
