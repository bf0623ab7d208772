#include "messagebrowserview.h"

#include "messagebrowsermainpanetreewidget.h"
#include "messagewindow_p.h"

#include "client/view/storedrecord_p.h"
#include "core/proxy/messageflags.h"
#include "core/proxy/messagereader.h"
#include "gui/itemdata.h"
#include "gui/recordids.h"
#include "gui/editor/textreader.h"
#include "gui/window/directexchange.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"

#include "opcode.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagefolderrequest3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "updatemessagerequest3.pb.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QSet>
#include <QTreeWidgetItem>
#include <QVariant>

#include <functional>
#include <utility>

// What the message browser learns of the records it shows: the news of what this window or
// another created, changed or ended, and the read-back of its own writes whose outcome is
// unknown. The commands that send the requests are in messagebrowserview_commands.cpp.

void MessageBrowserView::showInformation(const char* text)
{
    modal::information(
        this, QGuiApplication::applicationDisplayName(), tr(text), QMessageBox::Ok, QMessageBox::NoButton);
}

// News.

void MessageBrowserView::recordNews(const RecordNotice& notice)
{
    using Kind = GoneRecord::Kind;
    if (notice.change == RecordNotice::Change::Gone) {
        removeGone(notice.ids);
        return;
    }
    const bool created = notice.change == RecordNotice::Change::Created;
    if (notice.ids.kind == Kind::MessageFolder) {
        const auto* folder = notice.as<qelt::data::MessageFolder>();
        if (!folder || !recordids::Valid(folder->message_folder_id()))
            return;
        if (created)
            emit addMessageFolderItem(*folder);
        else
            emit updateMessageFolderItem(*folder);
        return;
    }
    const auto* message = notice.as<qelt::data::Message>();
    if (!message || !recordids::Valid(notice.ids.id))
        return;
    if (notice.ids.kind == Kind::Message) {
        if (created) {
            // A new message shows where its folder is listed; one created without recipients has
            // no names to read.
            if (!m_listsEveryMessage && m_mainPane->getMessageFolderId() != message->message_folder_id())
                return;
            if (messagewindow::CreatedWithRecipients(*message))
                emit addMessageItem(*message);
            else
                m_mainPane->addNewMessageItem(*message);
        } else if (message->has_message_folder_id()) {
            showMovedMessage(*message);
        } else {
            showChangedMessage(*message);
        }
        return;
    }
    if (notice.ids.kind != Kind::ReceivedMessage)
        return;
    if (notice.ids.userId != messagewindow::SessionUserId()) {
        // A recipient added to one of the user's messages: its row names him, from the news
        // where it tells his name, else once read again.
        if (created)
            m_mainPane->recipientAdded(*message);
        else
            m_mainPane->readRecipients(notice.ids.id);
        return;
    }
    if (created)
        return;
    // The user's copy of a message: moved to another folder, or marked read.
    qelt::data::Message copy = *message;
    copy.set_message_id(notice.ids.id);
    copy.set_message_user_is_recipient(true);
    if (copy.has_message_user_message_folder_id())
        showMovedMessage(copy);
    if (copy.has_message_user_properties())
        m_mainPane->showProperties(notice.ids.id, copy.message_user_properties());
}

void MessageBrowserView::showChangedMessage(const qelt::data::Message& change)
{
    emit updateMessageItem(change);
    if (m_mainPane->isMessageModified()) {
        setMode(modeMessageModified);
        QTreeWidgetItem* current = m_mainPane->currentItem();
        if (current && !m_mainPane->isMessageModified(current))
            setMode(modeMessageSaved);
    } else {
        setMode(modeMessagesSaved);
    }
    // The viewer pane shows the message as it is now, from the page read already.
    if (!m_page || m_page->message().message_id() != change.message_id())
        return;
    qelt::data::Message shown = m_page->message();
    shown.MergeFrom(change);
    m_page->setMessage(shown);
    m_textReader->clear();
    m_textReader->setHtml(m_page->render(false, false, false, false).first);
}

void MessageBrowserView::showMovedMessage(const qelt::data::Message& moved)
{
    const int target = MessageReader(moved).folderId();
    QTreeWidgetItem* row = m_mainPane->findMessageItem(moved.message_id());
    if (row) {
        if (!m_listsEveryMessage) {
            // The row holds the whole record: it stays when moved into the folder listed, and
            // goes when moved out of it.
            emit moveMessageItem(moved);
            return;
        }
        // The root that lists every message keeps the row, filed in its new folder, with the
        // user's unsaved permission edits.
        for (const int role : {MessageBrowserMainPaneTreeWidget::EditedMessageRole,
                 MessageBrowserMainPaneTreeWidget::StoredMessageRole}) {
            const QVariant value = row->data(0, role);
            if (!value.canConvert<qelt::data::Message>())
                continue;
            qelt::data::Message held = value.value<qelt::data::Message>();
            if (messageflags::Received(held))
                held.set_message_user_message_folder_id(target);
            else
                held.set_message_folder_id(target);
            row->setData(0, role, QVariant::fromValue(held));
        }
        return;
    }
    // Only the list of the folder it went to, or one of every message, shows it: the whole
    // record is read for its row.
    if (!m_listsEveryMessage && m_mainPane->getMessageFolderId() != target)
        return;
    const auto shown = [this, target](const storedrecord::Stored<qelt::data::Message>& stored) {
        if (stored.record && (m_listsEveryMessage || m_mainPane->getMessageFolderId() == target))
            emit addMessageItem(*stored.record);
    };
    if (messageflags::Received(moved))
        storedrecord::receivedMessage(moved.message_id(), messagewindow::SessionUserId()).then(this, shown);
    else
        storedrecord::message(moved.message_id()).then(this, shown);
}

void MessageBrowserView::removeGone(const GoneRecord& record)
{
    // Only the message acted on, or the folder shown, takes its actions with it: another row
    // going leaves what the user is on, Refresh included, as it was.
    const QTreeWidgetItem* currentItem = m_mainPane->currentItem();
    const std::optional<qelt::data::Message> current
        = currentItem ? getMessage(currentItem) : std::optional<qelt::data::Message>();
    const bool acted = current && current->message_id() == record.id;
    switch (record.kind) {
    case GoneRecord::Kind::Message:
        emit removeMessageItem(record.id);
        if (acted)
            setMode(modeMessageDeleted);
        break;
    case GoneRecord::Kind::ReceivedMessage:
        if (record.userId != messagewindow::SessionUserId()) {
            // Another recipient removed from one of the user's messages: its row names the rest.
            m_mainPane->readRecipients(record.id);
            break;
        }
        emit removeMessageItem(record.id);
        if (acted)
            setMode(modeMessageDeleted);
        break;
    case GoneRecord::Kind::MessageFolder: {
        const QTreeWidgetItem* selected = m_sidePane->getSelectedTreeWidgetItem();
        const QVariant folder = selected ? selected->data(0, MessageFolderRole) : QVariant();
        const bool shown = m_mainPane->getMessageFolderId() == record.id
            || (folder.canConvert<qelt::data::MessageFolder>()
                && folder.value<qelt::data::MessageFolder>().message_folder_id() == record.id);
        emit removeMessageFolderItem(record.id);
        emit removeMessageFolderMessageItems(record.id);
        if (shown)
            setMode(modeMessageFolderDeleted);
        break;
    }
    default:
        break;
    }
}

// Read-back: what each write names with its send, to learn what became of it when its reply did
// not come.

namespace {

// Whether the store holds every field that the write sent of the record.
template <typename Record> bool holdsWhatWasSent(const Record& stored, const Record& sent)
{
    Record merged = stored;
    merged.MergeFrom(sent);
    return merged.SerializeAsString() == stored.SerializeAsString();
}

// Reads a list back for a write's read-back: apply takes the listing once it was read, and learnt
// is told Failed when it could not be.
template <typename Request, typename Apply>
void readBackListed(QObject* context, const Request& request,
    std::function<void(ReadBackQueue::ReadBack)> learnt, Apply apply)
{
    directexchange::send(request).then(
        context, [learnt = std::move(learnt), apply = std::move(apply)](const AnswerTo<Request>& answer) {
            if (!answer.done()) {
                learnt(ReadBackQueue::ReadBack::Failed);
                return;
            }
            apply(answer);
            learnt(ReadBackQueue::ReadBack::Learnt);
        });
}

} // namespace

RequestLedger::ReadBack MessageBrowserView::messageReadBack(
    int messageId, bool received, std::function<void(const qelt::data::Message& stored)> show)
{
    return [this, messageId, received, show](std::function<void(ReadBack)> learnt) {
        const int self = messagewindow::SessionUserId();
        const auto learn = [this, messageId, received, self, show, learnt](
                               const storedrecord::Stored<qelt::data::Message>& stored) {
            if (!stored.record) {
                // A record the store no longer holds: its row goes. A read that failed as well
                // is made again when the server next answers.
                if (!stored.missing.gone) {
                    learnt(ReadBack::Failed);
                    return;
                }
                announceGone(
                    received ? GoneRecord::receivedMessage(messageId, self) : GoneRecord::message(messageId));
                learnt(ReadBack::Learnt);
                return;
            }
            if (show)
                show(*stored.record);
            learnt(ReadBack::Learnt);
        };
        if (received)
            storedrecord::receivedMessage(messageId, self).then(this, learn);
        else
            storedrecord::message(messageId).then(this, learn);
    };
}

RequestLedger::ReadBack MessageBrowserView::movedReadBack(int messageId, bool received)
{
    return messageReadBack(
        messageId, received, [this](const qelt::data::Message& stored) { showMovedMessage(stored); });
}

RequestLedger::ReadBack MessageBrowserView::permissionsReadBack(const qelt::data::Message& sent)
{
    return messageReadBack(sent.message_id(), false, [this, sent](const qelt::data::Message& stored) {
        if (holdsWhatWasSent(stored, sent))
            m_mainPane->showStoredMessage(stored);
    });
}

RequestLedger::ReadBack MessageBrowserView::folderReadBack(int messageFolderId, bool update)
{
    return [this, messageFolderId, update](std::function<void(ReadBack)> learnt) {
        storedrecord::messageFolder(messageFolderId)
            .then(this,
                [this, messageFolderId, update, learnt](
                    const storedrecord::Stored<qelt::data::MessageFolder>& stored) {
                    if (!stored.record) {
                        if (!stored.missing.gone) {
                            learnt(ReadBack::Failed);
                            return;
                        }
                        announceGone(GoneRecord::messageFolder(messageFolderId));
                    } else if (update) {
                        emit updateMessageFolderItem(*stored.record);
                    }
                    learnt(ReadBack::Learnt);
                });
    };
}

RequestLedger::ReadBack MessageBrowserView::newFolderReadBack()
{
    // The new folder has no id the window knows: the user's folders are read, and one the side
    // pane lacks is added.
    return [this](std::function<void(ReadBack)> learnt) {
        qelt::data::SelectMessageFolderRequest select;
        select.set_message_folder_user_id(messagewindow::SessionUserId());
        readBackListed(this, select, std::move(learnt),
            [this](const Typed<qelt::data::SelectMessageFolderReply>& answer) {
                QSet<int> shown;
                const QTreeWidgetItem* root = m_sidePane->getRootItem();
                for (int index = 0; index < root->childCount(); ++index) {
                    const QVariant folder = root->child(index)->data(0, MessageFolderRole);
                    if (folder.canConvert<qelt::data::MessageFolder>())
                        shown.insert(folder.value<qelt::data::MessageFolder>().message_folder_id());
                }
                directexchange::forEachListed(
                    answer, [](const qelt::data::SelectMessageFolderReply& reply) -> const auto& {
                        return reply.message_folder();
                    },
                    messagewindow::MessageFolderIdOf, "MessageBrowserView: message folders read back",
                    [this, &shown](const qelt::data::MessageFolder& folder) {
                        if (!shown.contains(folder.message_folder_id()))
                            emit addMessageFolderItem(folder);
                    });
            });
    };
}

RequestLedger::ReadBack MessageBrowserView::newMessageReadBack(int messageFolderId)
{
    // The same for a new message, in the folder it was made in when the list shows it.
    return [this, messageFolderId](std::function<void(ReadBack)> learnt) {
        if (!m_listsEveryMessage && m_mainPane->getMessageFolderId() != messageFolderId) {
            learnt(ReadBack::Learnt);
            return;
        }
        qelt::data::SelectMessageRequest select;
        select.set_message_folder_id(messageFolderId);
        select.set_message_user_id(messagewindow::SessionUserId());
        readBackListed(
            this, select, std::move(learnt), [this](const Typed<qelt::data::SelectMessageReply>& answer) {
                directexchange::forEachListed(
                    answer, [](const qelt::data::SelectMessageReply& reply) -> const auto& {
                        return reply.message();
                    },
                    messagewindow::MessageIdOf, "MessageBrowserView: messages read back",
                    [this](const qelt::data::Message& message) {
                        if (!m_mainPane->findMessageItem(message.message_id()))
                            emit addMessageItem(message);
                    });
            });
    };
}
