// The commands of the message browser that write: creating, renaming and deleting folders,
// creating, opening, moving and deleting messages, saving the changed permissions of messages,
// and the search. Each continuation tells what was not done, with the text its request was sent
// with; what was done reaches every window as news (recordNews).

#include "messagebrowserview.h"

#include "createmessagedialog.h"
#include "messagebrowserview_p.h"
#include "messageeditormanager.h"
#include "messagereadermanager.h"
#include "messagewindow_p.h"

#include "client/view/folderdescriptor_p.h"
#include "client/view/recordchanges_p.h"
#include "client/view/storedrecord_p.h"
#include "core/proxy/messageflags.h"
#include "core/proxy/messagereader.h"
#include "core/proxy/messagewriter.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"
#include "gui/pickers/messagesearchdialog.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/utils.h"
#include "gui/window/actionjob.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"

#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertmessagefolderreply3.pb.h"
#include "insertmessagefolderrequest3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "opcode.h"
#include "sqlstate.h"
#include "tag.h"
#include "updatemessagefolderrequest3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserrequest3.pb.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QTreeWidgetItem>
#include <QVariant>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace messagebrowser;

void MessageBrowserView::notDone(const Answer& answer, const GoneRecord& record)
{
    tellIfNotDone(answer);
    // A write refused because its record is gone: another session deleted it, and the whole
    // client learns it as after a delete here (its row goes).
    announceIfGone(answer, record);
}

// Folders.

void MessageBrowserView::newMessageFolder(int messageFolderParentId)
{
    bool accepted = false;
    const QString name = modal::getText(this, tr("NewMessageFolderInputDialog"), tr("MessageFolderName"),
        QLineEdit::Normal, QString(), &accepted);
    if (!accepted || name.isEmpty())
        return;

    qelt::data::InsertMessageFolderRequest request;
    qelt::data::MessageFolder* folder = request.mutable_message_folder();
    folder->set_message_folder_user_id(messagewindow::SessionUserId());
    folder->set_message_folder_parent_id(messageFolderParentId);
    folder->set_message_folder_name(name.toStdString());
    folder->set_message_folder_description(std::string());
    folder->set_message_folder_properties(0);
    folder->set_message_folder_creation_date(
        DbTimestamp(boost::posix_time::microsec_clock::universal_time()).toDbString());
    folderdescriptor::initializeNew(folder->mutable_message_folder_security_descriptor());

    requests()
        .send(common::tag::Plain, request, tr("MessageFolderNotCreatedWarning"), newFolderReadBack())
        .then(this, [this](const Typed<qelt::data::InsertMessageFolderReply>& answer) {
            // Only an insert that answers with the new id made a folder: a reply that lacks it
            // could not be used.
            const auto* inserted = answer.reply();
            if (answer.done() && !(inserted && recordids::Valid(inserted->message_folder_id())))
                serverreply::ShowRefusal(
                    this, tr("MessageFolderNotCreatedWarning"), replyreason::unreadableReply());
            else
                tellIfNotDone(answer);
        });
}

void MessageBrowserView::editMessageFolder(const qelt::data::MessageFolder& messageFolder)
{
    bool accepted = false;
    const QString name = modal::getText(this, tr("EditMessageFolderInputDialog"), tr("MessageFolderName"),
        QLineEdit::Normal, utils::ShownText(messageFolder.message_folder_name()), &accepted);
    if (!accepted || name.isEmpty())
        return;
    const int folderId = messageFolder.message_folder_id();
    qelt::data::UpdateMessageFolderRequest request;
    request.mutable_message_folder()->set_message_folder_id(folderId);
    request.mutable_message_folder()->set_message_folder_name(name.toStdString());
    requests()
        .send(
            common::tag::Plain, request, tr("MessageFolderNotRenamedWarning"), folderReadBack(folderId, true))
        .then(this, [this, folderId](const Answer& answer) {
            if (!answer.done()) {
                notDone(answer, GoneRecord::messageFolder(folderId));
                return;
            }
            // The name shows from the news; what another session changed in the folder is learnt
            // afterwards, and the folder shown as stored.
            storedrecord::messageFolder(folderId).then(
                this, [this](const storedrecord::Stored<qelt::data::MessageFolder>& stored) {
                    if (stored.record)
                        emit updateMessageFolderItem(*stored.record);
                });
        });
}

void MessageBrowserView::deleteMessageFolder(const qelt::data::MessageFolder& messageFolder)
{
    if (!modal::confirmDelete(this,
            {tr("DeleteMessageFolderDialogTitle"), tr("DeleteMessageFolderDialogText"),
                utils::ShownText(messageFolder.message_folder_name()), icon("folder3_delete")}))
        return;
    const int folderId = messageFolder.message_folder_id();
    qelt::data::DeleteMessageFolderRequest request;
    request.set_message_folder_id(folderId);
    requests()
        .send(common::tag::Plain, request, tr("MessageFolderNotDeletedWarning"),
            folderReadBack(folderId, false))
        .then(this, [this, folderId](const Answer& answer) {
            // What the user asked for is so when the folder is gone already.
            if (announceIfGone(answer, GoneRecord::messageFolder(folderId)))
                return;
            if (answer.judged.state == common::sqlstate::ForeignKeyViolation)
                showInformation(QT_TR_NOOP("CannotDeleteNonEmptyMessageFolder"));
            else
                tellIfNotDone(answer);
        });
}

// Messages.

void MessageBrowserView::newMessage(int messageFolderId)
{
    qelt::data::InsertMessageRequest request;
    qelt::data::Message* message = request.mutable_message();
    MessageWriter writer(*message, Registry::instance()->getUser());
    writer.setFolderId(messageFolderId);
    CreateMessageDialog dialog(message, this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    requests()
        .send(
            common::tag::Plain, request, tr("MessageNotCreatedWarning"), newMessageReadBack(messageFolderId))
        .then(this, [this](const Typed<qelt::data::InsertMessageReply>& answer) {
            // Only an insert that answers with the new id made a message: one whose reply lacks
            // it could not be used.
            const int messageId = messagewindow::InsertedMessageId(answer);
            if (!messageId) {
                if (answer.done())
                    serverreply::ShowRefusal(
                        this, tr("MessageNotCreatedWarning"), replyreason::unreadableReply());
                else
                    tellIfNotDone(answer);
                return;
            }
            // Every browser lists it from the news; the one that made it opens it, known to hold
            // nothing the editor would read.
            openAsked([this, &answer, messageId] {
                MessageEditorManager::openOrRaise(
                    bus(), messagewindow::CreatedMessage(answer, messageId), true);
            });
        });
}

void MessageBrowserView::editMessage(const qelt::data::Message& message)
{
    // Once the window opened closes, the keyboard comes back to the list, on the row the message
    // was opened from: opened through the menu bar's keys, it would stay on the menu bar.
    if (m_mainPane->findMessageItem(message.message_id()))
        m_mainPane->setFocus(Qt::OtherFocusReason);
    // The message opens as the list holds it: the window that shows it reads what the row does
    // not hold, and learns then that it is gone, if another session deleted it.
    if (!messageflags::Received(message)) {
        MessageEditorManager::openOrRaise(bus(), message);
        return;
    }
    // A message opened with the page the viewer pane shows brings whom it went to as well: the
    // reader needs them for Reply to All, and need not read them again.
    std::optional<MessageAddressees> addressees;
    if (m_page && m_page->message().message_id() == message.message_id() && m_page->whyNotRead().isEmpty()
        && message.has_message_chain_cache())
        addressees = m_page->addressees();
    MessageReaderManager::openOrRaise(bus(), message, addressees);
    // Opened, an unread message is marked read: the continuation of this browser's open, after the
    // reader exists.
    markOpenedRead(message);
}

void MessageBrowserView::moveMessage(const qelt::data::Message& message, int messageFolderId)
{
    const int messageId = message.message_id();
    if (messageflags::Received(message)) {
        qelt::data::UpdateMessageUserRequest request;
        qelt::data::Message* moved = request.mutable_message();
        moved->set_message_id(messageId);
        moved->set_message_user_message_id(messageId);
        moved->set_message_user_user_id(messagewindow::SessionUserId());
        moved->set_message_user_message_folder_id(messageFolderId);
        requests()
            .send(common::tag::MoveMessage, request, tr("MessageNotMovedWarning"),
                movedReadBack(messageId, true))
            .then(this, [this, messageId](const Answer& answer) {
                notDone(answer, GoneRecord::receivedMessage(messageId, messagewindow::SessionUserId()));
                if (answer.done())
                    showStored(messageId, true);
            });
    } else {
        qelt::data::UpdateMessageRequest request;
        request.mutable_message()->set_message_id(messageId);
        request.mutable_message()->set_message_folder_id(messageFolderId);
        requests()
            .send(common::tag::MoveMessage, request, tr("MessageNotMovedWarning"),
                movedReadBack(messageId, false))
            .then(this, [this, messageId](const Answer& answer) {
                notDone(answer, GoneRecord::message(messageId));
                if (answer.done())
                    showStored(messageId, false);
            });
    }
}

void MessageBrowserView::showStored(int messageId, bool received)
{
    // The move shows from the news; what another session changed in the message since it was
    // listed is learnt afterwards, and its row shown as stored.
    const auto shown = [this](const storedrecord::Stored<qelt::data::Message>& stored) {
        QTreeWidgetItem* row = stored.record ? m_mainPane->findMessageItem(stored.record->message_id()) : nullptr;
        if (!row)
            return;
        m_mainPane->showStoredMessage(*stored.record);
        // The row the user is on shows its page as stored.
        if (m_mainPane->getTopLevelItem(m_mainPane->currentItem()) == row)
            showPage(*stored.record);
    };
    if (received)
        storedrecord::receivedMessage(messageId, messagewindow::SessionUserId()).then(this, shown);
    else
        storedrecord::message(messageId).then(this, shown);
}

void MessageBrowserView::deleteMessage(const qelt::data::Message& message)
{
    if (!modal::confirmDelete(this,
            {tr("DeleteMessageDialogTitle"), tr("DeleteMessageDialogText"),
                utils::ShownText(message.message_subject()), icon("mail_delete"), QMessageBox::Question,
                400}))
        return;
    const int self = messagewindow::SessionUserId();
    const GoneRecord record = messageflags::Received(message)
        ? GoneRecord::receivedMessage(message.message_id(), self)
        : GoneRecord::message(message.message_id());
    const auto deleted = [this, record](const auto& answer) {
        // What the user asked for is so when the message is gone already; one that others
        // answered stays.
        const int state = messagewindow::RefusalDiagnostic(answer).sqlc();
        if (announceIfGone(answer, record))
            return;
        if (state == common::sqlstate::ForeignKeyViolation)
            showInformation(QT_TR_NOOP("CannotDeleteReferencedMessage"));
        else
            tellIfNotDone(answer);
    };
    if (record.kind == GoneRecord::Kind::ReceivedMessage) {
        qelt::data::DeleteMessageUserRequest request;
        request.set_message_user_user_id(self);
        request.set_message_user_message_id(message.message_id());
        requests()
            .send(common::tag::Plain, request, tr("MessageNotDeletedWarning"),
                messageReadBack(message.message_id(), true))
            .then(this, deleted);
    } else {
        qelt::data::DeleteMessageRequest request;
        request.set_message_id(message.message_id());
        request.set_message_subject(message.message_subject());
        requests()
            .send(common::tag::Plain, request, tr("MessageNotDeletedWarning"),
                messageReadBack(message.message_id(), false))
            .then(this, deleted);
    }
}

void MessageBrowserView::saveMessage()
{
    QTreeWidgetItem* item = m_mainPane->currentItem();
    if (!item)
        return;
    qelt::data::Message edited;
    qelt::data::Message stored;
    if (!m_mainPane->isMessageModified(item, edited, stored) || messageflags::Received(edited))
        return;
    saveMessages({{edited, stored}});
}

void MessageBrowserView::saveMessages(
    const std::vector<std::pair<qelt::data::Message, qelt::data::Message>>& messages, std::function<void(bool)> saved)
{
    if (messages.empty()) {
        if (saved)
            QMetaObject::invokeMethod(this, [saved] { saved(true); }, Qt::QueuedConnection);
        return;
    }
    // The saves are one action: they go together, and what the server did not save is told once,
    // when the last has its answer, in one box naming every message it concerns. They are on
    // their way until the job ends, however it ends: the user's Cancel leaves none of them out.
    std::vector<int> saving;
    for (const auto& [edited, stored] : messages)
        saving.push_back(edited.message_id());
    ActionJob::run(
        this,
        [this, messages](const std::shared_ptr<ActionJob>& job) {
            for (const auto& [edited, stored] : messages) {
                m_savingMessages.insert(edited.message_id());
                savePermissions(job, edited, stored);
            }
        },
        [this, saving, saved](const ActionJob::Result& result) {
            permissionsSavesEnded(saving);
            if (saved)
                saved(result.done());
        });
}

void MessageBrowserView::savePermissions(
    const std::shared_ptr<ActionJob>& job, const qelt::data::Message& edited, const qelt::data::Message& stored)
{
    // The message's id and its permission word alone: the subject, body and recipients of the
    // row are the listing's, and a save made since in an editor must stay. The word is read as the
    // server holds it now and only the boxes the user toggled change in it, so that a permission
    // another session granted or revoked since the listing stays as it left it. A message that
    // cannot be read is not written.
    const int messageId = edited.message_id();
    const int listed = stored.message_security_descriptor().permissions();
    const int toggled = edited.message_security_descriptor().permissions();
    const QString subject = utils::ShownText(stored.message_subject());
    job->add<storedrecord::Stored<qelt::data::Message>>(storedrecord::message(messageId),
        [this, job, messageId, listed, toggled, subject](const storedrecord::Stored<qelt::data::Message>& current) {
            // The user's Cancel of the read is no refusal: the job tells it once.
            if (!current.record && current.missing.cancelled) {
                job->noteCancelled();
                return;
            }
            if (!current.record) {
                job->refuse({tr("MessagePermissionsNotSavedOfWarning"), subject, current.missing.why});
                // A message gone from the store leaves every window of the client, this row too.
                if (current.missing.gone)
                    announceGone(GoneRecord::message(messageId));
                return;
            }
            qelt::data::UpdateMessageRequest request;
            qelt::data::Message* change = request.mutable_message();
            change->set_message_id(messageId);
            change->mutable_message_security_descriptor()->set_permissions(recordchanges::overWord(
                current.record->message_security_descriptor().permissions(), listed, toggled));
            job->add(requests().send(common::tag::Plain, request, tr("MessagePermissionsNotSavedWarning"),
                         permissionsReadBack(*change)),
                [this, job, messageId, subject, sent = *change](const Answer& answer) {
                    if (const QString why = answer.whyNotDone(); !why.isEmpty())
                        job->refuse({tr("MessagePermissionsNotSavedOfWarning"), subject, why, answer.verdict()});
                    // A write refused because its record is gone: another session deleted it,
                    // and the whole client learns it as after a delete here (its row goes).
                    if (answer.judged.recordGone)
                        announceGone(GoneRecord::message(messageId));
                    // The row shows what the save stored before the other windows hear of it;
                    // what another session changed in the message is read after.
                    if (answer.done()) {
                        showChangedMessage(sent);
                        showStored(messageId, false);
                    }
                });
        });
}

bool MessageBrowserView::saveOnItsWay() const
{
    return !m_savingMessages.empty();
}

void MessageBrowserView::permissionsSavesEnded(const std::vector<int>& messageIds)
{
    for (const int messageId : messageIds) {
        if (const auto found = m_savingMessages.find(messageId); found != m_savingMessages.end())
            m_savingMessages.erase(found);
    }
    if (closingOnceSaved() != CloseOnceSaved::Saving || !m_savingMessages.empty())
        return;
    closeOnceSaved(CloseOnceSaved::No);
    // The close the saves held goes on: with every change stored the window closes; a save not
    // done was told, and the close asks about the change it left.
    close();
}

std::vector<std::pair<qelt::data::Message, qelt::data::Message>> MessageBrowserView::modifiedMessages() const
{
    std::vector<std::pair<qelt::data::Message, qelt::data::Message>> modified;
    for (int row = 0; row < m_mainPane->topLevelItemCount(); ++row) {
        qelt::data::Message edited;
        qelt::data::Message stored;
        if (m_mainPane->isMessageModified(m_mainPane->topLevelItem(row), edited, stored)
            && !messageflags::Received(edited))
            modified.emplace_back(edited, stored);
    }
    return modified;
}

void MessageBrowserView::saveAllMessages()
{
    QList<QString> subjects;
    if (!m_mainPane->isMessageModified(subjects))
        return;
    QMessageBox box(this);
    askToSavePermissions(box, subjects);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    if (modal::exec(box) != QMessageBox::Yes) {
        setMode(modeMessageReverted);
        return;
    }
    saveModifiedMessages();
}

void MessageBrowserView::saveModifiedMessages(std::function<void(bool)> saved)
{
    saveMessages(modifiedMessages(), std::move(saved));
}

void MessageBrowserView::searchMessages()
{
    QTreeWidgetItem* item = m_sidePane->getSelectedTreeWidgetItem();
    if (!item)
        return;
    const QVariant value = item->data(0, MessageFolderRole);
    if (!value.canConvert<qelt::data::MessageFolder>())
        return;
    MessageSearchDialog dialog(
        value.value<qelt::data::MessageFolder>().message_folder_id(), messagewindow::SessionUserId(), this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const qelt::data::Messages found = dialog.selectedMessages();
    for (const qelt::data::Message& message : found.message())
        editMessage(message);
}
