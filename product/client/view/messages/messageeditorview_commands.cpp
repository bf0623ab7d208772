#include "messageeditorview_p.h"

#include "messagewindow_p.h"

#include "client/view/savedtext_p.h"
#include "client/view/serverreply_p.h"
#include "gui/linguist.h"
#include "gui/replyreason.h"
#include "gui/utils.h"
#include "gui/window/actionjob.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"

#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "opcode.h"
#include "sqlstate.h"
#include "tag.h"
#include "updatemessagerequest3.pb.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTextDocument>

#include <memory>
#include <optional>
#include <string>
#include <utility>

// What the user does with the message as a whole in its editor: its subject, saving its body,
// sending and discarding it, and closing the window, which asks about unsaved text and checks the
// attachments' keys first.

namespace {

using messageeditorwindow::icon;

} // namespace

bool MessageEditorView::serializeBody(std::string& body)
{
    const QByteArray html = m_editor->document()->toHtml().toUtf8();
    if (html.size() > MaximumBodySize) {
        QMessageBox box(this);
        box.setText(tr("MessageContainsExcessCharacters"));
        modal::exec(box);
        return false;
    }
    body = html.toStdString();
    return true;
}

bool MessageEditorView::editedBody(std::optional<std::string>& body)
{
    body.reset();
    if (!m_editor->document()->isModified())
        return true;
    body.emplace();
    return serializeBody(*body);
}

void MessageEditorView::editSubject()
{
    bool accepted = false;
    const QString text = modal::getText(this, tr("EditMessageInputDialog"), tr("MessageSubject:"),
        QLineEdit::Normal, m_subjectLineEdit->text(), &accepted);
    const QString subject = text.trimmed();
    std::optional<std::string> body;
    if (!accepted || subject.isEmpty() || !editedBody(body))
        return;
    ActionJob::run(this, [this, subject, body](const std::shared_ptr<ActionJob>& job) {
        storeMessage(job, subject.toStdString(), body);
    });
}

void MessageEditorView::saveMessage()
{
    save([this](bool stored) {
        if (stored && !closeAsked())
            m_savedText->reread();
    });
}

void MessageEditorView::save(std::function<void(bool stored)> saved)
{
    // A save on its way tells its own outcome, and closes the window when a close waits for it.
    if (saving())
        return;
    // Nothing goes: a close that waited for this save is the user's to ask again.
    const auto notSaved = [this, saved] {
        closeOnceSaved(CloseOnceSaved::No);
        if (saved)
            saved(false);
    };
    if (!mayWriteOrTell()) {
        notSaved();
        return;
    }
    // The save is one action: the read-back of a save whose outcome is unknown, then the write.
    // A save whose outcome is unknown is learnt first: saving again would store the text anew
    // over what may be stored already, and tell nothing of the first.
    const bool due = readBackDue();
    ActionJob::run(
        this,
        [this, due, saved, notSaved](const std::shared_ptr<ActionJob>& job) {
            readBackFirst(job->step<bool>([this, job, due, saved, notSaved](bool learnt) {
                if (!learnt) {
                    job->refuse({tr("MessageNotSavedWarning"), QString(), replyreason::outcomeUnknown(),
                        RequestLedger::Verdict::Unknown});
                    notSaved();
                    return;
                }
                if (saving())
                    return;
                if (!mayWriteOrTell()) {
                    notSaved();
                    return;
                }
                // The save that went without a reply stored the text: nothing is left to send.
                if (due && !m_editor->document()->isModified()) {
                    if (saved)
                        saved(true);
                    closeIfSaved(true);
                    return;
                }
                std::optional<std::string> body;
                if (editedBody(body))
                    storeMessage(job, std::nullopt, body, saved);
                else
                    notSaved();
            }));
        },
        // However the save ended, Save and Send offer themselves again. A save whose job ended
        // before its write's answer (the user's Cancel) was not done: the close or Send that
        // waited for it ends with it, and the next Save only saves. A save of another job still
        // on its way keeps the close for itself.
        [this](const ActionJob::Result&) {
            if (!saving())
                closeIfSaved(false);
            writes().update();
        });
}

bool MessageEditorView::saving() const
{
    const std::shared_ptr<ActionJob> job = m_savingJob.lock();
    return job && !job->ended();
}

void MessageEditorView::storeMessage(const std::shared_ptr<ActionJob>& job,
    const std::optional<std::string>& subject, const std::optional<std::string>& body,
    std::function<void(bool stored)> saved)
{
    // The message's id and what the user changed in this window, nothing else of the copy: the
    // folder, permissions and recipients it holds are those of when it opened, and a move or a
    // new permission made since, in this session or another, must stay.
    qelt::data::UpdateMessageRequest request;
    qelt::data::Message* change = request.mutable_message();
    change->set_message_id(m_message.message_id());
    if (subject)
        change->set_message_subject(*subject);
    if (body)
        change->set_message_body(*body);
    m_savingJob = job;
    writes().update();
    job->add(requests().send(common::tag::Plain, request, tr("MessageNotSavedWarning"),
                 m_savedText->readBack(body.value_or(std::string()))),
        [this, job, subject, body, saved](const Answer& answer) {
            m_savingJob.reset();
            writes().update();
            stored(*job, answer, subject, body);
            if (saved)
                saved(answer.done());
            closeIfSaved(answer.done());
        });
}

void MessageEditorView::saveThenClose(CloseOnceSaved why)
{
    closeOnceSaved(why);
    save();
}

void MessageEditorView::takeTextLeft(const MessageEditorView& left)
{
    m_editor->document()->setHtml(left.m_editor->document()->toHtml());
    m_editor->document()->setModified(true);
}

void MessageEditorView::closeIfSaved(bool stored)
{
    const CloseOnceSaved why = takeCloseOnceSaved();
    if (why == CloseOnceSaved::No)
        return;
    // A save not done was told, and keeps the window open with the text; the next close checks
    // the keys again.
    if (!stored) {
        m_keysCheckedForClose = false;
        return;
    }
    // Text typed after a Send went keeps the window open with it; a close asked meanwhile asks
    // about it.
    if (m_editor->document()->isModified() && why == CloseOnceSaved::Sent)
        return;
    if (!isClosing())
        close();
}

bool MessageEditorView::closesOnceAnswered() const
{
    // A session that ended answers nothing more.
    // The key check a close makes before it asks is waited for as a save is.
    return AbstractMainWindow::closesOnceAnswered() || (!sessionEnded() && m_checkingKeys);
}

void MessageEditorView::stored(ActionJob& job, const Answer& answer,
    const std::optional<std::string>& subject, const std::optional<std::string>& body)
{
    if (answer.judged.recordGone) {
        // Another session deleted the message: the window treats it as deleted, as after a
        // delete in this client, and the close question tells the user.
        job.silence();
        closeDeletedLater();
        return;
    }
    if (!answer.done()) {
        // A save whose reply did not come stays marked as not saved until the read-back tells
        // whether the store holds it.
        job.noteIfNotDone(answer);
        return;
    }
    // What the update carried is the window's copy now (the news brings it to the other windows
    // once this one has shown it); the text it sent is saved, unless the user typed on meanwhile.
    QTextDocument* document = m_editor->document();
    if (subject)
        m_message.set_message_subject(*subject);
    if (body) {
        m_message.set_message_body(*body);
        m_savedText->markSaved(*body);
    }
    utils::SetShownText(m_subjectLineEdit, QString::fromStdString(m_message.message_subject()));
    modificationChanged(document->isModified());
}

void MessageEditorView::send()
{
    // Sent is saved: the window closes on the save's reply, and a message the server did not
    // store stays open.
    saveThenClose(CloseOnceSaved::Sent);
}

void MessageEditorView::discard()
{
    if (!mayWriteOrTell() || m_discarding)
        return;
    if (!m_editor->document()->isEmpty()) {
        QMessageBox box(this);
        box.setWindowTitle(tr("DeleteMessageDialogTitle"));
        box.setWindowIcon(icon("mail_delete"));
        box.setText(tr("DeleteMessageDialogText"));
        box.setInformativeText(utils::AsTypedText(utils::ShownText(m_message.message_subject())));
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        if (modal::exec(box) != QMessageBox::Ok)
            return;
    }
    // The edits go with the message: the close that follows its end asks nothing. They come
    // back only when the delete is refused, or its outcome is unknown until a read-back finds the
    // message still there.
    QTextDocument* document = m_editor->document();
    m_discardedModified = document->isModified();
    m_discarding = true;
    document->setModified(false);
    qelt::data::DeleteMessageRequest request;
    request.set_message_id(m_message.message_id());
    request.set_message_subject(m_message.message_subject());
    requests()
        .send(common::tag::Plain, request, tr("MessageNotDeletedWarning"), discardReadBack())
        .then(this, [this](const Typed<qelt::data::DeleteMessageReply>& answer) { discarded(answer); });
}

void MessageEditorView::discarded(const Typed<qelt::data::DeleteMessageReply>& answer)
{
    // Done: the message's end (recordNews) closes the window, without a question.
    if (answer.done())
        return;
    // What the user asked for is so when the message is gone already.
    if (announceIfGone(answer, GoneRecord::message(m_message.message_id())))
        return;
    if (answer.verdict() == RequestLedger::Verdict::Unknown) {
        // Nobody knows whether the message went: the user is told so, his text is kept as it
        // was, and the read-back tells; a message it finds gone closes the window as discarded.
        if (m_discardedModified)
            m_editor->document()->setModified(true);
        tellIfNotDone(answer);
        return;
    }
    discardFailed();
    // A message others answered stays: the server says so beside its error pair.
    if (messagewindow::RefusalDiagnostic(answer).sqls() == common::sqlstate::MessageInChain)
        statusBar()->showMessage(tr("DeleteMessageWarning"), 4000);
    else
        tellIfNotDone(answer);
}

void MessageEditorView::discardFailed()
{
    if (!m_discarding)
        return;
    m_discarding = false;
    if (m_discardedModified)
        m_editor->document()->setModified(true);
}

bool MessageEditorView::closeAsksFirst() const
{
    const bool checksKeys = !recordDeleted() && !m_keysCheckedForClose && mayStayOpen()
        && !availableAttachments().empty();
    return checksKeys || AbstractMainWindow::closeAsksFirst();
}

bool MessageEditorView::queryClose(CloseReason)
{
    const bool deleted = recordDeleted();
    // The user discarded the message, and it is gone: there is nothing left to ask about.
    if (deleted && m_discarding)
        return true;
    // A Send, or the Save chosen here before, is on its way: its answer closes the window, or
    // says why not and keeps the text. A message that is gone takes no save, and a close that
    // cannot be refused does not wait.
    if (closingOnceSaved() != CloseOnceSaved::No && !deleted && mayStayOpen()) {
        closeOnceSaved(CloseOnceSaved::Asked);
        return false;
    }
    // The key check reads before it asks: the close waits for it, and is asked again once it
    // was made. A deleted message has no recipients left to lend its documents to, and takes no
    // save; a close that cannot be refused cannot wait.
    if (m_checkingKeys)
        return false;
    if (!deleted && !m_keysCheckedForClose && mayStayOpen() && !availableAttachments().empty()) {
        m_checkingKeys = true;
        checkDocumentKeys(1, [this] {
            m_checkingKeys = false;
            m_keysCheckedForClose = true;
            // A close that ended the check's questions goes its own way.
            if (!isClosing())
                close();
        });
        return false;
    }
    if (!m_editor->document()->isModified()) {
        m_keysCheckedForClose = false;
        return true;
    }
    QMessageBox box(this);
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    // The subject is shown as typed, never taken for markup.
    box.setTextFormat(Qt::PlainText);
    const QString subject = utils::ShownText(m_message.message_subject());
    // Nothing can be saved to a deleted message.
    box.setText(deleted ? tr("MessageDeletedChangesNotSaved").arg(subject)
                        : QStringLiteral("%1 %2%3").arg(
                            tr("DoYouWantToSaveChangesYouMadeTo"), subject, Linguist::tr("QuestionMark")));
    // Save closes the window on the save's reply, once the text is stored; one the server did
    // not store keeps it open, and is told.
    bool saving = false;
    const bool closes = modal::askToSaveBeforeClosing(box, !deleted, mayStayOpen(), [this, &saving] {
        saving = true;
        saveThenClose(CloseOnceSaved::Asked);
        return false;
    });
    // Kept open by Cancel: the next close checks the keys again.
    if (closes || !saving)
        m_keysCheckedForClose = false;
    return closes;
}
