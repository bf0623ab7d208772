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
    const RequestLedger::Asked asked = AbstractMainWindow::asked();
    if (majorOpcode == common::opcode::DeleteMessageDocument)
        handleDeleteMessageDocument(request, asked);
    else if (majorOpcode == common::opcode::InsertDocumentKey && minorOpcode == common::tag::Plain)
        judgeDocumentKeyInsert(asked);
    else if (majorOpcode == common::opcode::InsertMessageUser)
        judgeChange<qelt::data::InsertMessageUserRequest>(request, asked);
    else if (majorOpcode == common::opcode::DeleteMessageUser)
        judgeChange<qelt::data::DeleteMessageUserRequest>(request, asked);
    else if (majorOpcode == common::opcode::InsertMessageDocument)
        judgeChange<qelt::data::InsertMessageDocumentRequest>(request, asked);
    else if (majorOpcode == common::opcode::UpdateMessage)
        handleUpdateMessage(request, asked);
    else if (majorOpcode == common::opcode::DeleteMessage)
        handleDeleteMessage(request, reply, asked);
}

void MessageEditorView::processError(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode, common::Ercode, const std::string& reply)
{
    const RequestLedger::Asked asked = AbstractMainWindow::asked();
    if (majorOpcode == common::opcode::DeleteMessage)
        handleDeleteMessageError(reply, asked);
    else if (majorOpcode == common::opcode::InsertDocumentKey && minorOpcode == common::tag::Plain)
        judgeDocumentKeyInsert(asked);
    else if (majorOpcode == common::opcode::InsertMessageUser)
        judgeChange<qelt::data::InsertMessageUserRequest>(request, asked);
    else if (majorOpcode == common::opcode::DeleteMessageUser)
        judgeChange<qelt::data::DeleteMessageUserRequest>(request, asked);
    else if (majorOpcode == common::opcode::InsertMessageDocument)
        judgeChange<qelt::data::InsertMessageDocumentRequest>(request, asked);
    else if (majorOpcode == common::opcode::DeleteMessageDocument)
        handleDeleteMessageDocument(request, asked);
    else if (majorOpcode == common::opcode::UpdateMessage && asked)
        // A save that went out without a reply stays marked as not saved until the read-back of
        // the window's one way in tells whether the store holds it.
        storeRefused(*asked, judged().why);
}

QString MessageEditorView::whyNotDone() const
{
    return judged().verdict == RequestLedger::Verdict::Done ? QString() : judged().why;
}

AbstractMainWindow::ReadBack MessageEditorView::readBack(const RequestLedger::Request& write)
{
    if (write.majorOpcode == common::opcode::DeleteMessage) {
        // The user's Discard whose reply did not come: the message gone, the window goes as
        // discarded; still there, his text is as unsaved as it was.
        storedrecord::Missing missing;
        if (storedrecord::messageNow(m_message.message_id(), &missing)) {
            if (!requests().waits(common::opcode::DeleteMessage))
                discardFailed();
            return ReadBack::Learnt;
        }
        if (!missing.gone)
            return ReadBack::Failed;
        closeDeletedLater();
        return ReadBack::Learnt;
    }
    qelt::data::UpdateMessageRequest update;
    if (write.majorOpcode != common::opcode::UpdateMessage || !update.ParseFromString(write.payload)
        || update.message().message_id() != m_message.message_id())
        return ReadBack::Learnt;
    storedrecord::Missing missing;
    std::optional<qelt::data::Message> stored = storedrecord::messageNow(m_message.message_id(), &missing);
    if (!stored) {
        if (!missing.gone)
            return ReadBack::Failed;
        closeDeletedLater();
        return ReadBack::Learnt;
    }
    // The message is still there: a discard whose outcome was unknown did not delete it (one the
    // gateway still holds is judged when its reply comes).
    if (!requests().waits(common::opcode::DeleteMessage))
        discardFailed();
    QTextDocument* document = m_editor->document();
    // The store is laid under the user's text: saved when the store holds what the save sent and
    // the user typed nothing since; his, and unsaved, when he typed on.
    const std::string& sent = update.message().message_body();
    if (stored->message_body() == sent && document->toHtml().toUtf8().toStdString() == sent)
        document->setModified(false);
    stored->clear_message_parent_chain_cache();
    stored->clear_message_chain_cache();
    m_message = *stored;
    modificationChanged(document->isModified());
    return ReadBack::Learnt;
}

template <typename Request>
void MessageEditorView::judgeChange(const std::string& request, const RequestLedger::Asked& asked)
{
    Request change;
    // Only a change this window asked for counts against its recipients or attachments.
    if (!change.ParseFromString(request) || changedMessageId(change) != m_message.message_id() || !asked)
        return;
    const QString why = whyNotDone();
    if (why.isEmpty())
        return;
    // A change the gateway held was answered after its sender returned: it is told now, under
    // the text it was sent with.
    if (!settleOrTell(*asked, why))
        return;
    if (m_refusedChanges++ == 0) {
        m_refusalReason = why;
        m_refusalVerdict = asked->judged.verdict;
    }
}

void MessageEditorView::tellRefusedChanges(const QString& text)
{
    const int refused = std::exchange(m_refusedChanges, 0);
    const QString reason = std::exchange(m_refusalReason, QString());
    if (refused > 0)
        serverreply::ShowRefusal(this, text, reason, m_refusalVerdict);
}

void MessageEditorView::storeRefused(const RequestLedger::Request& asked, const QString& reason)
{
    requests().settle(asked, reason);
    serverreply::ShowRefusal(this, tr("MessageNotSavedWarning"), reason, asked.judged.verdict);
}

void MessageEditorView::handleUpdateMessage(const std::string& request, const RequestLedger::Asked& asked)
{
    qelt::data::UpdateMessageRequest update;
    if (!update.ParseFromString(request) || update.message().message_id() != m_message.message_id())
        return;
    const QString why = whyNotDone();
    const bool stored = why.isEmpty();
    QTextDocument* document = m_editor->document();
    if (asked) {
        if (judged().recordGone) {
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
        // The window shows the message as the server stored it, with what other sessions wrote
        // in it since it opened; when it cannot be read, what this window wrote is put over its
        // copy.
        std::optional<qelt::data::Message> saved = storedrecord::messageNow(m_message.message_id());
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
    removed.ParseFromString(reply);
    const QString why = whyNotDone();
    // A delete done closes the window as its record's end, without a question when the user
    // discarded it.
    if (!why.isEmpty())
        deleteRefused(asked, removed, why);
}

void MessageEditorView::handleDeleteMessageError(const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::DeleteMessageReply refusal;
    if (!refusal.ParseFromString(reply))
        refusal.Clear();
    if (asked && m_discarding && asked->judged.verdict == RequestLedger::Verdict::Unknown) {
        // Nobody knows whether the message went: the user is told so, his text is kept as it
        // was, and the read-back tells; a message it finds gone closes the window as discarded.
        if (m_discardedModified)
            m_editor->document()->setModified(true);
        serverreply::ShowRefusal(this, tr("MessageNotDeletedWarning"), judged().why, asked->judged.verdict);
        return;
    }
    deleteRefused(asked, refusal, judged().why);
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
        serverreply::ShowRefusal(this, tr("MessageNotDeletedWarning"), reason, asked->judged.verdict);
}
