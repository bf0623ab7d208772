#pragma once

// What the message windows share: the view library's rules for the server's answers and its
// refusals, the attachment lists of the editor and the reader, and the audit requests of content
// leaving them. Private to the client's view library.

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
#include "message3.pb.h"
#include "messagedocument3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectmessagedocumentreply3.pb.h"
#include "selectmessagedocumentrequest3.pb.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPalette>
#include <QString>
#include <QTextDocument>
#include <QVariant>

#include <string>

namespace messagewindow {

// The id of the logged-on user.
inline int SessionUserId()
{
    return Registry::instance()->getUser().user_id();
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

// Lists the documents attached to the message as the server holds them, read with a blocking
// exchange, in place of those listed; a failed read leaves the list as it is.
inline void LoadAttachments(int messageId, QListWidget* list)
{
    qelt::data::SelectMessageDocumentRequest request;
    request.set_message_document_message_id(messageId);
    std::string payload;
    std::string replyPayload;
    qelt::data::SelectMessageDocumentReply reply;
    if (!request.SerializeToString(&payload)
        || !directexchange::exchange(
            common::opcode::SelectMessageDocument, common::tag::Plain, payload, replyPayload)
        || !reply.ParseFromString(replyPayload))
        return;
    list->clear();
    for (const qelt::data::MessageDocument* attachment : recordids::Listable(
             reply.message_document(),
             [](const qelt::data::MessageDocument& attachment) {
                 return attachment.message_document_document().document_id();
             },
             "MessageWindow: attachments"))
        NewAttachmentItem(attachment->message_document_document(), list);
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
