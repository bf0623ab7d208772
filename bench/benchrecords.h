#pragma once

// The records the list benchmarks have the loopback server answer with, and what the server is
// set to answer for a folder of documents and a folder of messages.

#include "loggedonbus.h"

#include "client/view/messages/messagebrowsermainpanetreewidget.h"

#include "support/records/messages.h"
#include "support/rowsinview.h"
#include "support/server/testserver.h"

#include "opcode.h"
#include "selectdocumentreply3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"

#include <QDate>
#include <QTreeWidget>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace benchrecords {

inline std::string numbered(const char* prefix, int number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s %05d", prefix, number);
    return text;
}

inline std::string serialized(const google::protobuf::MessageLite& record)
{
    std::string bytes;
    record.SerializeToString(&bytes);
    return bytes;
}

// The documents of one folder, as the server lists them (ids from 1000, names not in id order),
// each with a body of bodyBytes.
inline qelt::data::SelectDocumentReply documentsReply(int count, std::size_t bodyBytes = 0)
{
    qelt::data::SelectDocumentReply reply;
    for (int index = 0; index < count; ++index) {
        qelt::data::Document* document = reply.add_document();
        document->set_document_id(1000 + index);
        document->set_document_folder_id(benchsession::HomeFolderId);
        document->set_document_name(numbered("Document", (index * 7919) % count));
        document->set_document_description(numbered("Notes on document", index));
        if (bodyBytes > 0)
            document->set_document_body(std::string(bodyBytes, 'b'));
        document->set_document_creation_date("2024-01-01 10:00:00");
        document->set_document_modification_date("2024-01-02 10:00:00");
    }
    return reply;
}

// The messages of the root folder, owned by the user; minutes apart, in an order unlike the ids,
// so that sorting has work to do.
inline qelt::data::SelectMessageReply messagesReply(int userId, int count)
{
    qelt::data::SelectMessageReply reply;
    for (int index = 0; index < count; ++index) {
        qelt::data::Message* message = reply.add_message();
        message->set_message_id(1 + index);
        message->set_message_user_id(userId);
        message->set_message_folder_id(benchsession::RootMessageFolderId);
        message->set_message_subject(numbered("Subject", index));
        message->set_message_creation_date("2026-01-05 10:00:00");
        // 100,000 minutes run into March.
        const int minute = (index * 7919) % count;
        message->set_message_modification_date(talvessa::test::minutesAfter(QDate(2026, 1, 6), minute));
        message->mutable_message_security_descriptor()->set_permissions(0x381);
    }
    return reply;
}

// The server answers the folder listings with no folders and `documents` documents. The answers
// live as long as the server's handlers hold them: a listing still being served as the benchmark
// that asked for it ends reads them after this has gone.
struct ServedFolder
{
    ServedFolder(talvessa::test::TestServer& server, const qelt::data::SelectDocumentReply& listed)
    {
        using talvessa::test::ServerReply;
        using talvessa::test::ServerRequest;
        const auto documents = std::make_shared<const std::string>(serialized(listed));
        const auto folders = std::make_shared<const std::string>(serialized(qelt::data::SelectFolderReply()));
        server.setHandler(common::opcode::SelectDocument,
            [documents](const ServerRequest&) { return ServerReply::ok(*documents); });
        server.setHandler(
            common::opcode::SelectFolder, [folders](const ServerRequest&) { return ServerReply::ok(*folders); });
    }
};

// The server answers the message folders with none, the root folder's listing with `count` messages
// of the user, and the To list of each with one name. The answers live as long as the server's
// handlers hold them, as ServedFolder's do.
struct ServedMessages
{
    ServedMessages(talvessa::test::TestServer& server, int userId, int count)
    {
        using talvessa::test::ServerReply;
        using talvessa::test::ServerRequest;
        qelt::data::SelectMessageUserReply recipients;
        qelt::data::Message* recipient = recipients.add_message();
        recipient->mutable_message_recipient()->set_user_first_name("Ann");
        recipient->mutable_message_recipient()->set_user_last_name("Archer");
        const auto messages = std::make_shared<const std::string>(serialized(messagesReply(userId, count)));
        const auto folders = std::make_shared<const std::string>(serialized(qelt::data::SelectMessageFolderReply()));
        const auto none = std::make_shared<const std::string>(serialized(qelt::data::SelectMessageUserReply()));
        const auto toNames = std::make_shared<const std::string>(serialized(recipients));
        server.setHandler(common::opcode::SelectMessage,
            [messages](const ServerRequest&) { return ServerReply::ok(*messages); });
        server.setHandler(common::opcode::SelectMessageFolder,
            [folders](const ServerRequest&) { return ServerReply::ok(*folders); });
        // One list of received messages (none) and one To list per row.
        server.setHandler(common::opcode::SelectMessageUser, [none, toNames](const ServerRequest& request) {
            qelt::data::SelectMessageUserRequest select;
            select.ParseFromString(request.payload);
            return ServerReply::ok(select.has_message_user_message_id() ? *toNames : *none);
        });
    }
};

// Whether every message row in view shows its To names.
inline bool namedInView(QTreeWidget& list)
{
    const std::vector<QTreeWidgetItem*> rows = talvessa::test::topRowsInView(list);
    return std::none_of(rows.begin(), rows.end(), [](const QTreeWidgetItem* row) {
        return row->text(MessageBrowserMainPaneTreeWidget::ToColumn).isEmpty();
    });
}

// The first row from `from` on whose To names are still to come, or the row count when every row
// from there on is named. The rows out of view are named in list order, so a caller that starts
// each look where the last one stopped walks the list once in all.
inline int firstUnnamedRow(const QTreeWidget& list, int from = 0)
{
    const int count = list.topLevelItemCount();
    while (from < count && !list.topLevelItem(from)->text(MessageBrowserMainPaneTreeWidget::ToColumn).isEmpty())
        ++from;
    return from;
}

} // namespace benchrecords
