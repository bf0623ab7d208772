#pragma once

// What the message windows share: the view library's rules for the server's answers and its
// refusals, the attachment lists of the editor and the reader, what they say of a read that
// failed, and the audit requests of content leaving them. Private to the client's view library.

#include "gui/window/directexchange.h"
#include "messagereadermixin.h"
#include "client/view/serverreply_p.h"

#include "core/lib/registry.h"
#include "core/proxy/messageflags.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/recordids.h"
#include "gui/utils.h"

#include "document3.pb.h"
#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "message3.pb.h"
#include "messagedocument3.pb.h"
#include "messagefolder3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectmessagedocumentreply3.pb.h"
#include "selectmessagedocumentrequest3.pb.h"
#include "sqldiagrec3.pb.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPalette>
#include <QString>
#include <QTextDocument>
#include <QVariant>

#include <functional>
#include <string>

namespace messagewindow {

// The id of the logged-on user.
inline int SessionUserId()
{
    return Registry::instance()->getUser().user_id();
}

// The ids by which the windows file the records listed.
inline int MessageFolderIdOf(const qelt::data::MessageFolder& folder)
{
    return folder.message_folder_id();
}

inline int MessageIdOf(const qelt::data::Message& message)
{
    return message.message_id();
}

// A line of names is read from its start: the line edit shows the start, which setText would
// scroll past, and the whole line is its tooltip for when it is wider than the field (a line cut
// for its length has it there already).
inline void ShowNamesLine(QLineEdit* lineEdit, const QString& names)
{
    utils::SetShownText(lineEdit, names);
    if (lineEdit->toolTip().isEmpty())
        lineEdit->setToolTip(names);
    lineEdit->setCursorPosition(0);
}

// Whether the server gave the attached document as it holds it. A document it no longer holds
// (deleted) comes back as its id alone, with at most the name the message kept of it; every
// document the server holds has its owner.
inline bool AttachmentAvailable(const qelt::data::Document& document)
{
    return document.has_document_user_id();
}

// What the user is told of an attachment whose document is no longer available: with its name
// where the message kept one.
inline QString AttachmentNotAvailableText(const QString& name)
{
    return name.isEmpty()
        ? QCoreApplication::translate("MessageWindow", "AttachmentNotAvailableWarning")
        : QCoreApplication::translate("MessageWindow", "NamedAttachmentNotAvailableWarning").arg(name);
}

// The item of an attached document: its name, the attachment icon and the record. One whose
// document is no longer available says so beside its name, or in place of a name the message
// did not keep, greyed, yet still an item to select: the editor detaches it as any other.
inline QListWidgetItem* NewAttachmentItem(const qelt::data::Document& document, QListWidget* list)
{
    auto* item = new QListWidgetItem(itemicons::icon(QStringLiteral(":icons/32x32/document_attachment.png")),
        QString(), list, DocumentItemType);
    utils::SetShownText(item, document.document_name());
    item->setData(DocumentRole, QVariant::fromValue(document));
    if (!AttachmentAvailable(document)) {
        const QString name = item->text();
        item->setText(name.isEmpty()
                ? QCoreApplication::translate("MessageWindow", "AttachmentNotAvailable")
                : QCoreApplication::translate("MessageWindow", "NamedAttachmentNotAvailable").arg(name));
        // Plain text made markup, so that no name is taken for markup of its own.
        item->setToolTip(Qt::convertFromPlainText(AttachmentNotAvailableText(name)));
        item->setForeground(list->palette().brush(QPalette::Disabled, QPalette::Text));
    }
    return item;
}

// Opening an attachment whose document is no longer available tells so, over the window, and
// asks the server nothing; false for every other attachment.
inline bool TellAttachmentNotAvailable(QWidget* window, const qelt::data::Document& document)
{
    if (AttachmentAvailable(document))
        return false;
    serverreply::ShowRefusal(window, AttachmentNotAvailableText(utils::ShownText(document.document_name())));
    return true;
}

// The document of an attachment item; an empty record when the item holds none.
inline qelt::data::Document AttachedDocument(const QListWidgetItem* item)
{
    const QVariant value = item ? item->data(DocumentRole) : QVariant();
    return value.canConvert<qelt::data::Document>() ? value.value<qelt::data::Document>()
                                                    : qelt::data::Document();
}

// Reads the documents attached to the message as the server holds them and lists them in place
// of those listed, once the read has landed; a read that failed, or that the user's Cancel gave
// up, leaves the list as it is and hands notRead its answer. Nothing runs once the list is gone.
inline void LoadAttachments(int messageId, QListWidget* list, std::function<void(const Answer& answer)> notRead)
{
    qelt::data::SelectMessageDocumentRequest request;
    request.set_message_document_message_id(messageId);
    directexchange::send(request).then(
        list, [list, notRead](const Typed<qelt::data::SelectMessageDocumentReply>& answer) {
            if (!answer.done()) {
                notRead(answer);
                return;
            }
            list->clear();
            directexchange::forEachListed(
                answer, [](const qelt::data::SelectMessageDocumentReply& reply) -> const auto& {
                    return reply.message_document();
                },
                [](const qelt::data::MessageDocument& attachment) {
                    return attachment.message_document_document().document_id();
                },
                "MessageWindow: attachments",
                [list](const qelt::data::MessageDocument& attachment) {
                    NewAttachmentItem(attachment.message_document_document(), list);
                });
        });
}

// What a window says in its status bar when a read it made to show something failed: the page of
// a message, its attachments or its recipients.
inline QString PageNotReadText(const QString& why)
{
    return QCoreApplication::translate("MessageWindow", "PageNotRead").arg(why);
}

inline QString AttachmentsNotReadText(const QString& why)
{
    return QCoreApplication::translate("MessageWindow", "AttachmentsNotRead").arg(why);
}

inline QString RecipientsNotReadText(const QString& why)
{
    return QCoreApplication::translate("MessageWindow", "RecipientsNotRead").arg(why);
}

// Whether a message this client has just created has recipients: an answer to its sender or to
// all was created with them; a new message and a forward were created with none, and get theirs
// in the editor, one change at a time.
inline bool CreatedWithRecipients(const qelt::data::Message& message)
{
    return message.message_parent_relation() == qelt::data::Message::PARENT_RELATION_REPLY
        || message.message_parent_relation() == qelt::data::Message::PARENT_RELATION_REPLY_ALL;
}

// The id of the message an insert's answer created; 0 when it holds none, and no message 0 is
// ever listed or opened.
inline int InsertedMessageId(const Typed<qelt::data::InsertMessageReply>& answer)
{
    const auto* inserted = answer.reply();
    return answer.done() && inserted && recordids::Valid(inserted->message_id()) ? inserted->message_id() : 0;
}

// The message an insert created, as the insert carried it, under the id the server gave it: what
// the editor opens as a message the client has just created.
inline qelt::data::Message CreatedMessage(const Answer& answer, int messageId)
{
    qelt::data::InsertMessageRequest insert;
    insert.ParseFromString(answer.request.payload);
    qelt::data::Message created = insert.message();
    created.set_message_id(messageId);
    return created;
}

// The diagnostic of a refusal: in the reply the judge read, or beside the error pair with which
// the server refuses a message's delete and names why (still referenced, in a chain). Empty
// for a request that was done, or a refusal that names nothing.
template <typename Reply> qelt::data::SQLDiagRec RefusalDiagnostic(const Typed<Reply>& answer)
{
    if (answer.verdict() != replyverdict::Verdict::Refused)
        return {};
    if (const Reply* reply = answer.reply())
        return reply->sql_diag_rec();
    Reply beside;
    return beside.ParseFromString(answer.payload) ? beside.sql_diag_rec() : qelt::data::SQLDiagRec();
}

// One local audit request (tag 1) for content of the message that left the window or entered it.
template <typename Request>
void SendAudit(
    AbstractMainWindow* window, common::Opcode opcode, const qelt::data::Message& message, unsigned int size)
{
    Request request;
    *request.mutable_message() = message;
    request.set_size(static_cast<int>(size));
    std::string payload;
    if (request.SerializeToString(&payload))
        emit window->deliverRequest(opcode, common::tag::Plain, payload);
}

} // namespace messagewindow
