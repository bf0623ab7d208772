#include "messageeditorview_p.h"

#include "messagewindow_p.h"

#include "deletemessagedocumentreply3.pb.h"
#include "deletemessagedocumentrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertmessagedocumentreply3.pb.h"
#include "insertmessagedocumentrequest3.pb.h"
#include "insertmessageuserreply3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "opcode.h"
#include "sqlstate.h"
#include "updatemessagereply3.pb.h"
#include "updatemessagerequest3.pb.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTextDocument>

#include <utility>

// The message editor's handling of the server's replies: the save of the message, its delete,
// and the changes of its recipients and attachments that the server refused.

namespace {

// The message whose recipients or attachments a request changes.
int changedMessageId(const qelt::data::InsertMessageUserRequest& request)
{
    return request.message().message_user_message_id();
}

int changedMessageId(const qelt::data::DeleteMessageUserRequest& request)
{
    return request.message_user_message_id();
}

int changedMessageId(const qelt::data::InsertMessageDocumentRequest& request)
{
    return request.message_document().message_document_message_id();
}

} // namespace

// Replies.

void MessageEditorView::processReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply)
{
    const QScopedValueRollback<bool> asked(m_replyAsked, takeDeleteAsked(majorOpcode, request));
    if (majorOpcode == common::opcode::DeleteMessageDocument)
        handleDeleteMessageDocument(0, 0, request, reply);
    else if (majorOpcode == common::opcode::InsertDocumentKey && minorOpcode == 1)
        judgeDocumentKeyInsert(request, 0, 0, reply);
    else if (majorOpcode == common::opcode::InsertMessageUser)
        judgeChange<qelt::data::InsertMessageUserRequest, qelt::data::InsertMessageUserReply>(
            request, reply, 0, 0);
    else if (majorOpcode == common::opcode::DeleteMessageUser)
        judgeChange<qelt::data::DeleteMessageUserRequest, qelt::data::DeleteMessageUserReply>(
            request, reply, 0, 0);
    else if (majorOpcode == common::opcode::InsertMessageDocument)
        judgeChange<qelt::data::InsertMessageDocumentRequest, qelt::data::InsertMessageDocumentReply>(
            request, reply, 0, 0);
    else if (majorOpcode == common::opcode::UpdateMessage)
        handleUpdateMessage(majorOpcode, minorOpcode, request, reply);
    else if (majorOpcode == common::opcode::DeleteMessage)
        handleDeleteMessage(request, reply);
}

void MessageEditorView::processError(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    const QScopedValueRollback<bool> asked(m_replyAsked, takeDeleteAsked(majorOpcode, request));
    if (majorOpcode == common::opcode::DeleteMessage)
        handleDeleteMessageError(request, majorErcode, minorErcode, reply);
    else if (majorOpcode == common::opcode::InsertDocumentKey && minorOpcode == 1)
        judgeDocumentKeyInsert(request, majorErcode, minorErcode, reply);
    else if (majorOpcode == common::opcode::InsertMessageUser)
        judgeChange<qelt::data::InsertMessageUserRequest, qelt::data::InsertMessageUserReply>(
            request, reply, majorErcode, minorErcode);
    else if (majorOpcode == common::opcode::DeleteMessageUser)
        judgeChange<qelt::data::DeleteMessageUserRequest, qelt::data::DeleteMessageUserReply>(
            request, reply, majorErcode, minorErcode);
    else if (majorOpcode == common::opcode::InsertMessageDocument)
        judgeChange<qelt::data::InsertMessageDocumentRequest, qelt::data::InsertMessageDocumentReply>(
            request, reply, majorErcode, minorErcode);
    else if (majorOpcode == common::opcode::DeleteMessageDocument)
        handleDeleteMessageDocument(majorErcode, minorErcode, request, std::string());
    else if (majorOpcode == common::opcode::UpdateMessage && m_storing) {
        m_storeAnswered = true;
        messagewindow::ShowRefusal(
            this, tr("MessageNotSavedWarning"), replyreason::reason(majorErcode, minorErcode, nullptr));
    }
}

template <typename Request, typename Reply>
void MessageEditorView::judgeChange(const std::string& request, const std::string& reply,
    common::Ercode majorErcode, common::Ercode minorErcode)
{
    Request change;
    Reply outcome;
    if (!change.ParseFromString(request) || changedMessageId(change) != m_message.message_id())
        return;
    const QString why = replyreason::whyNotDone(majorErcode, minorErcode, reply, outcome);
    if (why.isEmpty())
        return;
    if (m_refusedChanges++ == 0)
        m_refusalReason = why;
}

void MessageEditorView::tellRefusedChanges(const QString& text)
{
    const int refused = std::exchange(m_refusedChanges, 0);
    const QString reason = std::exchange(m_refusalReason, QString());
    if (refused > 0)
        messagewindow::ShowRefusal(this, text, reason);
}

void MessageEditorView::handleUpdateMessage(int, int, const std::string& request, const std::string& reply)
{
    qelt::data::UpdateMessageRequest update;
    if (!update.ParseFromString(request) || update.message().message_id() != m_message.message_id())
        return;
    qelt::data::UpdateMessageReply updated;
    const QString why = replyreason::whyNotDone(0, 0, reply, updated);
    const bool stored = why.isEmpty();
    if (m_storing) {
        m_storeAnswered = true;
        if (!stored) {
            messagewindow::ShowRefusal(this, tr("MessageNotSavedWarning"), why);
            return;
        }
        // What the server now holds, the modification date the gateway gave it included.
        m_stored = true;
        m_message = update.message();
    } else if (stored) {
        // Another window moved the message or changed what its recipients may do: the window's
        // copy takes it, so that its next save does not undo it.
        const qelt::data::Message& changed = update.message();
        if (changed.has_message_folder_id())
            m_message.set_message_folder_id(changed.message_folder_id());
        if (changed.has_message_security_descriptor())
            m_message.mutable_message_security_descriptor()->set_permissions(
                changed.message_security_descriptor().permissions());
    } else {
        return;
    }
    utils::SetShownText(m_subjectLineEdit, QString::fromStdString(m_message.message_subject()));
    // Only an update that stored the body shown here saves the user's edits; another window's
    // update of the same message (a move, the permissions) leaves them unsaved.
    QTextDocument* document = m_editor->document();
    if (document->isModified()
        && update.message().message_body() == document->toHtml().toUtf8().toStdString())
        document->setModified(false);
    modificationChanged(document->isModified());
}

void MessageEditorView::handleDeleteMessage(const std::string& request, const std::string& reply)
{
    qelt::data::DeleteMessageRequest remove;
    qelt::data::DeleteMessageReply removed;
    if (!remove.ParseFromString(request) || remove.message_id() != m_message.message_id())
        return;
    const QString why = replyreason::whyNotDone(0, 0, reply, removed, replyreason::Action::Delete);
    if (why.isEmpty())
        m_messageDeleted = true;
    else
        deleteRefused(removed, why);
}

void MessageEditorView::handleDeleteMessageError(
    const std::string&, int majorErcode, int minorErcode, const std::string& reply)
{
    qelt::data::DeleteMessageReply refusal;
    if (!refusal.ParseFromString(reply))
        refusal.Clear();
    deleteRefused(
        refusal, replyreason::reason(majorErcode, minorErcode, nullptr, replyreason::Action::Delete));
}

void MessageEditorView::deleteRefused(const qelt::data::DeleteMessageReply& reply, const QString& reason)
{
    if (!isActiveView())
        return;
    if (reply.sql_diag_rec().sqls() == common::sqlstate::MessageInChain)
        statusBar()->showMessage(tr("DeleteMessageWarning"), 4000);
    else
        messagewindow::ShowRefusal(this, tr("MessageNotDeletedWarning"), reason);
}
