#include "messageeditorview_p.h"

#include "messagewindow_p.h"

#include "client/view/storedrecord_p.h"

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
#include "tag.h"
#include "sqlstate.h"
#include "updatemessagereply3.pb.h"
#include "updatemessagerequest3.pb.h"

#include <QLineEdit>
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
    const RequestLedger::Asked asked = requests().take(majorOpcode, minorOpcode, request);
    if (majorOpcode == common::opcode::DeleteMessageDocument)
        handleDeleteMessageDocument(request, reply, 0, 0, asked);
    else if (majorOpcode == common::opcode::InsertDocumentKey && minorOpcode == common::tag::Plain)
        judgeDocumentKeyInsert(0, 0, reply, asked);
    else if (majorOpcode == common::opcode::InsertMessageUser)
        judgeChange<qelt::data::InsertMessageUserRequest, qelt::data::InsertMessageUserReply>(
            request, reply, 0, 0, asked);
    else if (majorOpcode == common::opcode::DeleteMessageUser)
        judgeChange<qelt::data::DeleteMessageUserRequest, qelt::data::DeleteMessageUserReply>(
            request, reply, 0, 0, asked);
    else if (majorOpcode == common::opcode::InsertMessageDocument)
        judgeChange<qelt::data::InsertMessageDocumentRequest, qelt::data::InsertMessageDocumentReply>(
            request, reply, 0, 0, asked);
    else if (majorOpcode == common::opcode::UpdateMessage)
        handleUpdateMessage(request, reply, asked);
    else if (majorOpcode == common::opcode::DeleteMessage)
        handleDeleteMessage(request, reply, asked);
}

void MessageEditorView::processError(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    const RequestLedger::Asked asked = requests().take(majorOpcode, minorOpcode, request);
    if (majorOpcode == common::opcode::DeleteMessage)
        handleDeleteMessageError(majorErcode, minorErcode, reply, asked);
    else if (majorOpcode == common::opcode::InsertDocumentKey && minorOpcode == common::tag::Plain)
        judgeDocumentKeyInsert(majorErcode, minorErcode, reply, asked);
    else if (majorOpcode == common::opcode::InsertMessageUser)
        judgeChange<qelt::data::InsertMessageUserRequest, qelt::data::InsertMessageUserReply>(
            request, reply, majorErcode, minorErcode, asked);
    else if (majorOpcode == common::opcode::DeleteMessageUser)
        judgeChange<qelt::data::DeleteMessageUserRequest, qelt::data::DeleteMessageUserReply>(
            request, reply, majorErcode, minorErcode, asked);
    else if (majorOpcode == common::opcode::InsertMessageDocument)
        judgeChange<qelt::data::InsertMessageDocumentRequest, qelt::data::InsertMessageDocumentReply>(
            request, reply, majorErcode, minorErcode, asked);
    else if (majorOpcode == common::opcode::DeleteMessageDocument)
        handleDeleteMessageDocument(request, std::string(), majorErcode, minorErcode, asked);
    else if (majorOpcode == common::opcode::UpdateMessage && asked) {
        storeRefused(*asked, replyreason::reason(majorErcode, minorErcode, nullptr));
        // The save went out and no reply came: the text stays marked as not saved until a
        // read-back tells whether the store holds it.
        qelt::data::UpdateMessageRequest update;
        if (common::noreply::outcomeUnknown(majorErcode, minorErcode) && update.ParseFromString(request)
            && update.message().message_id() == m_message.message_id()) {
            m_unknownBody = update.message().message_body();
            readBackWhenServerAnswers();
        }
    }
}

void MessageEditorView::readBack()
{
    QString why;
    std::optional<qelt::data::Message> stored = storedrecord::message(m_message.message_id(), &why);
    if (!stored) {
        storedrecord::readBackMissed(*this, why);
        return;
    }
    // The message is still there: a discard whose outcome was unknown did not delete it (one the
    // gateway still holds is judged when its reply comes).
    if (!requests().waits(common::opcode::DeleteMessage))
        discardFailed();
    QTextDocument* document = m_editor->document();
    // The save whose reply did not come was stored: what it sent is what the user wrote, and so
    // saved unless he typed more since.
    if (!m_unknownBody.empty() && stored->message_body() == m_unknownBody
        && document->toHtml().toUtf8().toStdString() == m_unknownBody)
        document->setModified(false);
    m_unknownBody.clear();
    stored->clear_message_parent_chain_cache();
    stored->clear_message_chain_cache();
    m_message = *stored;
    modificationChanged(document->isModified());
}

template <typename Request, typename Reply>
void MessageEditorView::judgeChange(const std::string& request, const std::string& reply,
    common::Ercode majorErcode, common::Ercode minorErcode, const RequestLedger::Asked& asked)
{
    Request change;
    Reply outcome;
    // Only a change this window asked for counts against its recipients or attachments.
    if (!change.ParseFromString(request) || changedMessageId(change) != m_message.message_id() || !asked)
        return;
    const QString why = replyreason::whyNotDone(majorErcode, minorErcode, reply, outcome);
    if (why.isEmpty())
        return;
    // A change the gateway held was answered after its sender returned: it is told now, under
    // the text it was sent with.
    if (!requests().settle(*asked, why)) {
        if (!asked->context.isEmpty())
            serverreply::ShowRefusal(this, asked->context, why);
        return;
    }
    if (m_refusedChanges++ == 0)
        m_refusalReason = why;
}

void MessageEditorView::tellRefusedChanges(const QString& text)
{
    const int refused = std::exchange(m_refusedChanges, 0);
    const QString reason = std::exchange(m_refusalReason, QString());
    if (refused > 0)
        serverreply::ShowRefusal(this, text, reason);
}

void MessageEditorView::storeRefused(const RequestLedger::Request& asked, const QString& reason)
{
    requests().settle(asked, reason);
    serverreply::ShowRefusal(this, tr("MessageNotSavedWarning"), reason);
}

void MessageEditorView::handleUpdateMessage(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::UpdateMessageRequest update;
    if (!update.ParseFromString(request) || update.message().message_id() != m_message.message_id())
        return;
    qelt::data::UpdateMessageReply updated;
    const QString why = replyreason::whyNotDone(0, 0, reply, updated);
    const bool stored = why.isEmpty();
    QTextDocument* document = m_editor->document();
    if (asked) {
        if (updated.ParseFromString(reply) && replyreason::saysGone(updated.sql_diag_rec())) {
            // Another session deleted the message: the window treats it as deleted, as after a
            // delete in this client, and the close question tells the user.
            requests().settle(*asked, replyreason::notFound());
            closeDeletedLater();
            return;
        }
        if (!stored) {
            storeRefused(*asked, why);
            return;
        }
        m_unknownBody.clear();
        // The window shows the message as the server stored it, with what other sessions wrote
        // in it since it opened; when it cannot be read, what this window wrote is put over its
        // copy.
        std::optional<qelt::data::Message> saved = storedrecord::message(m_message.message_id());
        if (saved) {
            saved->clear_message_parent_chain_cache();
            saved->clear_message_chain_cache();
            m_message = *saved;
        } else {
            m_message.MergeFrom(update.message());
        }
        if (document->isModified() && m_message.message_body() == document->toHtml().toUtf8().toStdString())
            document->setModified(false);
    } else if (stored) {
        // Another window changed the message (a move, what its recipients may do, a save of an
        // editor of the same message): the window's copy takes it.
        m_message.MergeFrom(update.message());
        // Only an update that stored the body shown here saves the user's edits; another
        // window's update of the same message (a move, the permissions) leaves them unsaved.
        if (document->isModified() && update.message().has_message_body()
            && update.message().message_body() == document->toHtml().toUtf8().toStdString())
            document->setModified(false);
    } else {
        return;
    }
    utils::SetShownText(m_subjectLineEdit, QString::fromStdString(m_message.message_subject()));
    modificationChanged(document->isModified());
}

void MessageEditorView::handleDeleteMessage(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::DeleteMessageRequest remove;
    qelt::data::DeleteMessageReply removed;
    if (!remove.ParseFromString(request) || remove.message_id() != m_message.message_id())
        return;
    const QString why = replyreason::whyNotDone(0, 0, reply, removed, replyreason::Action::Delete);
    // A delete done closes the window as its record's end, without a question when the user
    // discarded it.
    if (!why.isEmpty())
        deleteRefused(asked, removed, why);
}

void MessageEditorView::handleDeleteMessageError(
    int majorErcode, int minorErcode, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::DeleteMessageReply refusal;
    if (!refusal.ParseFromString(reply))
        refusal.Clear();
    const QString why = replyreason::reason(majorErcode, minorErcode, nullptr, replyreason::Action::Delete);
    if (asked && m_discarding && common::noreply::outcomeUnknown(majorErcode, minorErcode)) {
        // Nobody knows whether the message went: the user is told so, his text is kept as it
        // was, and a read-back tells; a message it finds gone closes the window as discarded.
        m_discardedModified = m_discardedModified || m_editor->document()->isModified();
        if (m_discardedModified)
            m_editor->document()->setModified(true);
        readBackWhenServerAnswers();
        serverreply::ShowRefusal(this, tr("MessageNotDeletedWarning"), why);
        return;
    }
    deleteRefused(asked, refusal, why);
}

void MessageEditorView::deleteRefused(
    const RequestLedger::Asked& asked, const qelt::data::DeleteMessageReply& reply, const QString& reason)
{
    if (!asked)
        return;
    discardFailed();
    if (reply.sql_diag_rec().sqls() == common::sqlstate::MessageInChain)
        statusBar()->showMessage(tr("DeleteMessageWarning"), 4000);
    else
        serverreply::ShowRefusal(this, tr("MessageNotDeletedWarning"), reason);
}
