#include "messagebrowserview.h"

#include "messagebrowsermainpanetreewidget.h"
#include "messagewindow_p.h"
#include "gui/window/directexchange.h"
#include "client/view/storedrecord_p.h"

#include "core/proxy/messageflags.h"
#include "core/proxy/messagereader.h"
#include "gui/itemdata.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/utils.h"
#include "gui/editor/textreader.h"
#include "gui/waitcursor.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"

#include "deletemessagefolderreply3.pb.h"
#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertmessagefolderreply3.pb.h"
#include "insertmessagefolderrequest3.pb.h"
#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "openmessagerequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagefolderrequest3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "sqlstate.h"
#include "updatemessagefolderreply3.pb.h"
#include "updatemessagefolderrequest3.pb.h"
#include "updatemessagereply3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserreply3.pb.h"
#include "updatemessageuserrequest3.pb.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QSet>
#include <QTreeWidgetItem>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <type_traits>

// The message browser's handling of the server's replies: which of them answer this window's
// requests, what a refusal tells the user, and how each reply changes the panes. The commands
// that send the requests are in messagebrowserview.cpp.

namespace {

template <typename Record> bool parse(Record& record, const std::string& payload)
{
    return record.ParseFromString(payload);
}

// An insert that created its record answers with the record's new id.
template <typename Reply> bool hasNewId(const Reply& reply, int id)
{
    return replyreason::carriedOut(reply) && id != 0;
}

// What the window that asked for a write says when the server does not carry it out.
const char* refusalText(common::Opcode majorOpcode)
{
    switch (majorOpcode) {
    case common::opcode::InsertMessageFolder:
        return QT_TRANSLATE_NOOP("MessageBrowserView", "MessageFolderNotCreatedWarning");
    case common::opcode::UpdateMessageFolder:
        return QT_TRANSLATE_NOOP("MessageBrowserView", "MessageFolderNotRenamedWarning");
    case common::opcode::DeleteMessageFolder:
        return QT_TRANSLATE_NOOP("MessageBrowserView", "MessageFolderNotDeletedWarning");
    case common::opcode::InsertMessage:
        return QT_TRANSLATE_NOOP("MessageBrowserView", "MessageNotCreatedWarning");
    case common::opcode::DeleteMessage:
    case common::opcode::DeleteMessageUser:
        return QT_TRANSLATE_NOOP("MessageBrowserView", "MessageNotDeletedWarning");
    default:
        return nullptr;
    }
}

// Why a write's reply that came without an error pair says it was not carried out: a reply that
// does not parse, a return code of 0 or an SQLSTATE.
template <typename Reply> QString whyRefused(bool parsed, const Reply& reply, replyreason::Action action)
{
    return replyreason::reason(0, 0, parsed ? &reply.sql_diag_rec() : nullptr, action);
}

// A refusal because other records still refer to the one to delete.
template <typename Reply> bool referenced(const Reply& reply)
{
    return reply.return_code() == 0 && reply.sql_diag_rec().sqlc() == common::sqlstate::ForeignKeyViolation;
}

} // namespace

void MessageBrowserView::processReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply)
{
    const RequestLedger::Asked asked = AbstractMainWindow::asked();
    const bool active = asked.has_value();
    if (goneByReply(majorOpcode, request, reply))
        return;
    switch (majorOpcode) {
    case common::opcode::SelectMessageFolder:
        if (active)
            handleSelectMessageFolder(reply);
        break;
    case common::opcode::SelectMessage:
        if (active)
            handleSelectMessage(request, reply);
        break;
    case common::opcode::SelectMessageUser:
        if (active)
            handleSelectMessageUser(request, reply);
        break;
    case common::opcode::InsertMessageFolder:
        handleInsertMessageFolder(request, reply, asked);
        break;
    case common::opcode::UpdateMessageFolder:
        handleUpdateMessageFolder(request, reply, asked);
        break;
    case common::opcode::DeleteMessageFolder:
        handleDeleteMessageFolder(request, reply, asked);
        break;
    case common::opcode::InsertMessage:
        handleInsertMessage(request, reply, asked);
        break;
    case common::opcode::UpdateMessage:
        if (minorOpcode == common::tag::MoveMessage)
            handleMoveMessage(request, reply, asked);
        else
            handleUpdateMessage(request, reply, asked);
        break;
    case common::opcode::UpdateMessageUser:
        if (minorOpcode == common::tag::MoveMessage) {
            handleMoveMessageUser(request, reply, asked);
        } else if (minorOpcode == common::tag::Plain) {
            qelt::data::UpdateMessageUserReply updated;
            if (!parse(updated, reply))
                noteMarkReadReply(asked, replyreason::reason(0, 0, nullptr));
            else
                noteMarkReadReply(asked,
                    replyreason::carriedOut(updated) ? QString()
                                                     : replyreason::reason(0, 0, &updated.sql_diag_rec()));
        }
        break;
    case common::opcode::DeleteMessage:
        handleDeleteMessage(request, reply, asked);
        break;
    case common::opcode::DeleteMessageUser:
        handleDeleteMessageUser(request, reply, asked);
        break;
    default:
        break;
    }
}

void MessageBrowserView::processError(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode, common::Ercode, const std::string& reply)
{
    const bool listing = majorOpcode == common::opcode::SelectMessageFolder
        || majorOpcode == common::opcode::SelectMessage || majorOpcode == common::opcode::SelectMessageUser;
    qelt::data::DeleteMessageRequest deleted;
    qelt::data::DeleteMessageReply refusal;
    const RequestLedger::Asked asked = AbstractMainWindow::asked();
    if (listing) {
        if (asked)
            tellListingFailed(judged().why);
    } else if (majorOpcode == common::opcode::UpdateMessageUser && minorOpcode == common::tag::Plain) {
        noteMarkReadReply(asked, judged().why);
    } else if (majorOpcode == common::opcode::DeleteMessage && parse(deleted, request)
        && parse(refusal, reply) && referenced(refusal))
        showInformation(QT_TR_NOOP("CannotDeleteReferencedMessage"));
    else
        refused(asked, majorOpcode, minorOpcode, judged().why);
}

void MessageBrowserView::refused(const RequestLedger::Asked& asked, common::Opcode majorOpcode,
    common::Opcode minorOpcode, const QString& reason)
{
    // Only the window that asked says so; the others had nothing to do.
    if (!asked)
        return;
    // A write that went out without a reply was kept by the window's one way in: the store
    // tells once the server answers again.
    const char* text = refusalText(majorOpcode);
    if (majorOpcode == common::opcode::UpdateMessage || majorOpcode == common::opcode::UpdateMessageUser) {
        if (minorOpcode == common::tag::MoveMessage)
            text = QT_TR_NOOP("MessageNotMovedWarning");
        else if (majorOpcode == common::opcode::UpdateMessage)
            text = QT_TR_NOOP("MessagePermissionsNotSavedWarning");
    }
    if (text)
        serverreply::ShowRefusal(this, tr(text), reason, asked->judged.verdict);
}

template <typename Reply, typename Request>
bool MessageBrowserView::carriedOut(const std::string& request, const std::string& reply, Request& write,
    const RequestLedger::Asked& asked, common::Opcode majorOpcode, common::Opcode minorOpcode)
{
    Reply done;
    const bool parsed = parse(done, reply);
    if (parse(write, request) && parsed && replyreason::carriedOut(done))
        return true;
    refused(asked, majorOpcode, minorOpcode, whyRefused(parsed, done, replyreason::Action::Write));
    return false;
}

void MessageBrowserView::showInformation(const char* text)
{
    modal::information(
        this, QGuiApplication::applicationDisplayName(), tr(text), QMessageBox::Ok, QMessageBox::NoButton);
}

namespace {

// Why a listing that came back without an error pair holds nothing to show; empty when it does.
template <typename Reply> QString whyNotListed(const Reply& reply, bool parsed)
{
    if (!parsed)
        return replyreason::reason(0, 0, nullptr, replyreason::Action::Read);
    if (reply.sql_diag_rec().sqlc() != common::sqlstate::Success)
        return replyreason::reason(0, 0, &reply.sql_diag_rec(), replyreason::Action::Read);
    return QString();
}

} // namespace

namespace {

// The ids by which the panes file the listed records.
int messageFolderIdOf(const qelt::data::MessageFolder& folder)
{
    return folder.message_folder_id();
}

int messageIdOf(const qelt::data::Message& message)
{
    return message.message_id();
}

} // namespace

void MessageBrowserView::handleSelectMessageFolder(const std::string& reply)
{
    qelt::data::SelectMessageFolderReply folders;
    if (const QString why = whyNotListed(folders, parse(folders, reply)); !why.isEmpty()) {
        tellListingFailed(why);
        return;
    }
    utils::WaitCursor waitCursor(true);
    for (const qelt::data::MessageFolder* folder : recordids::Listable(
             folders.message_folder(), messageFolderIdOf, "MessageBrowserView: message folders"))
        emit addMessageFolderItem(*folder);
}

template <typename Select, typename Reply>
bool MessageBrowserView::readMessageListing(
    const std::string& request, const std::string& payload, Reply& messages)
{
    Select select;
    if (!parse(select, request))
        return false;
    if (const QString why = whyNotListed(messages, parse(messages, payload)); !why.isEmpty()) {
        tellListingFailed(why);
        return false;
    }
    panenotice::clear(m_mainPane);
    return true;
}

void MessageBrowserView::addListedMessages(
    const google::protobuf::RepeatedPtrField<qelt::data::Message>& messages, const char* listing)
{
    const MessageBrowserMainPaneTreeWidget::Batch batch(*m_mainPane);
    for (const qelt::data::Message* message : recordids::Listable(messages, messageIdOf, listing))
        emit addMessageItem(*message);
}

void MessageBrowserView::handleSelectMessage(const std::string& request, const std::string& reply)
{
    qelt::data::SelectMessageReply messages;
    if (!readMessageListing<qelt::data::SelectMessageRequest>(request, reply, messages))
        return;
    utils::WaitCursor waitCursor(true);
    addListedMessages(messages.message(), "MessageBrowserView: messages");
    viewPermissionsToggled(m_viewPermissionsAction->isChecked());
}

void MessageBrowserView::handleSelectMessageUser(const std::string& request, const std::string& reply)
{
    qelt::data::SelectMessageUserReply messages;
    if (!readMessageListing<qelt::data::SelectMessageUserRequest>(request, reply, messages))
        return;
    utils::WaitCursor waitCursor(true);
    addListedMessages(messages.message(), "MessageBrowserView: received messages");
}

void MessageBrowserView::handleInsertMessageFolder(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::InsertMessageFolderRequest insert;
    qelt::data::InsertMessageFolderReply inserted;
    const bool parsed = parse(inserted, reply);
    if (!parse(insert, request) || !parsed || !hasNewId(inserted, inserted.message_folder_id())) {
        refused(asked, common::opcode::InsertMessageFolder, common::tag::Plain,
            whyRefused(parsed, inserted, replyreason::Action::Write));
        return;
    }
    utils::WaitCursor waitCursor(true);
    qelt::data::MessageFolder folder = insert.message_folder();
    folder.set_message_folder_id(inserted.message_folder_id());
    emit addMessageFolderItem(folder);
}

void MessageBrowserView::handleUpdateMessageFolder(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::UpdateMessageFolderRequest update;
    if (!carriedOut<qelt::data::UpdateMessageFolderReply>(
            request, reply, update, asked, common::opcode::UpdateMessageFolder, 1))
        return;
    utils::WaitCursor waitCursor(true);
    emit updateMessageFolderItem(update.message_folder());
    // After its own rename the folder is shown as the server stored it.
    if (asked) {
        if (const std::optional<qelt::data::MessageFolder> stored
            = storedrecord::messageFolderNow(update.message_folder().message_folder_id()))
            emit updateMessageFolderItem(*stored);
    }
}

void MessageBrowserView::handleDeleteMessageFolder(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::DeleteMessageFolderRequest remove;
    qelt::data::DeleteMessageFolderReply removed;
    if (!parse(remove, request) || !parse(removed, reply)) {
        refused(asked, common::opcode::DeleteMessageFolder, common::tag::Plain, replyreason::reason(0, 0, nullptr));
        return;
    }
    utils::WaitCursor waitCursor(true);
    if (replyreason::carriedOut(removed)) {
        emit removeMessageFolderItem(remove.message_folder_id());
        emit removeMessageFolderMessageItems(remove.message_folder_id());
        setMode(modeMessageFolderDeleted);
    } else if (referenced(removed)) {
        waitCursor.restore();
        showInformation(QT_TR_NOOP("CannotDeleteNonEmptyMessageFolder"));
    } else {
        waitCursor.restore();
        refused(asked, common::opcode::DeleteMessageFolder, common::tag::Plain,
            whyRefused(true, removed, replyreason::Action::Delete));
    }
}

void MessageBrowserView::handleInsertMessage(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::InsertMessageRequest insert;
    qelt::data::InsertMessageReply inserted;
    // No message 0 is listed or opened: only an insert that answers with the new id made one.
    const bool parsed = parse(inserted, reply);
    if (!parse(insert, request) || !parsed || !hasNewId(inserted, inserted.message_id())) {
        refused(asked, common::opcode::InsertMessage, common::tag::Plain,
            whyRefused(parsed, inserted, replyreason::Action::Write));
        return;
    }
    utils::WaitCursor waitCursor(true);
    qelt::data::Message message = insert.message();
    message.set_message_id(inserted.message_id());
    emit addMessageItem(message);
    if (!asked)
        return;
    qelt::data::OpenMessageRequest open;
    *open.mutable_message() = message;
    requests().sendAndWait(common::opcode::OpenMessageEditor, common::tag::Plain, open);
}

std::optional<qelt::data::Message> MessageBrowserView::completeMovedMessage(
    const qelt::data::Message& moved, const RequestLedger::Asked& asked) const
{
    const bool received = messageflags::Received(moved);
    const int target = MessageReader(moved).folderId();
    // After its own move the browser shows the message as the server stored it.
    if (asked) {
        const std::optional<qelt::data::Message> stored = received
            ? storedrecord::receivedMessageNow(moved.message_id(), messagewindow::SessionUserId())
            : storedrecord::messageNow(moved.message_id());
        if (stored)
            return stored;
    }
    // A row of this list holds the whole record already.
    if (QTreeWidgetItem* row = m_mainPane->findMessageItem(moved.message_id())) {
        const QVariant value = row->data(0, MessageBrowserMainPaneTreeWidget::StoredMessageRole);
        if (value.canConvert<qelt::data::Message>()) {
            qelt::data::Message message = value.value<qelt::data::Message>();
            if (received)
                message.set_message_user_message_folder_id(target);
            else
                message.set_message_folder_id(target);
            return message;
        }
    }
    // Elsewhere only the list of the target folder, or one of every message, needs the record,
    // which it reads from the server.
    if (!m_listsEveryMessage && m_mainPane->getMessageFolderId() != target)
        return moved;
    std::string payload;
    std::string replyPayload;
    if (received) {
        qelt::data::SelectMessageUserRequest select;
        select.set_message_user_message_id(moved.message_id());
        select.set_message_user_user_id(messagewindow::SessionUserId());
        qelt::data::SelectMessageUserReply reply;
        if (select.SerializeToString(&payload)
            && directexchange::exchange(
                common::opcode::SelectMessageUser, common::tag::Plain, payload, replyPayload)
            && reply.ParseFromString(replyPayload)) {
            for (const qelt::data::Message& message : reply.message()) {
                if (message.message_id() == moved.message_id() && messageflags::Received(message))
                    return message;
            }
        }
    } else {
        qelt::data::SelectMessageRequest select;
        select.set_message_id(moved.message_id());
        select.set_message_user_id(messagewindow::SessionUserId());
        qelt::data::SelectMessageReply reply;
        if (select.SerializeToString(&payload)
            && directexchange::exchange(
                common::opcode::SelectMessage, common::tag::Plain, payload, replyPayload)
            && reply.ParseFromString(replyPayload)) {
            for (const qelt::data::Message& message : reply.message()) {
                if (message.message_id() == moved.message_id())
                    return message;
            }
        }
    }
    return std::nullopt;
}

void MessageBrowserView::handleMoveMessage(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::UpdateMessageRequest update;
    if (!carriedOut<qelt::data::UpdateMessageReply>(
            request, reply, update, asked, common::opcode::UpdateMessage, common::tag::MoveMessage))
        return;
    utils::WaitCursor waitCursor(true);
    if (const std::optional<qelt::data::Message> message = completeMovedMessage(update.message(), asked))
        showMovedMessage(*message, asked);
}

void MessageBrowserView::handleMoveMessageUser(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::UpdateMessageUserRequest update;
    if (!carriedOut<qelt::data::UpdateMessageUserReply>(
            request, reply, update, asked, common::opcode::UpdateMessageUser, common::tag::MoveMessage))
        return;
    utils::WaitCursor waitCursor(true);
    // The request names the recipient's copy without saying so; the list must see it as received.
    qelt::data::Message moved = update.message();
    moved.set_message_user_is_recipient(true);
    if (const std::optional<qelt::data::Message> message = completeMovedMessage(moved, asked))
        showMovedMessage(*message, asked);
}

void MessageBrowserView::showMovedMessage(
    const qelt::data::Message& message, const RequestLedger::Asked& asked)
{
    if (!m_listsEveryMessage) {
        emit moveMessageItem(message);
        return;
    }
    // The root that lists every message keeps the row, filed in its new folder, with the user's
    // unsaved permission edits.
    QTreeWidgetItem* row = m_mainPane->findMessageItem(message.message_id());
    if (!row) {
        emit addMessageItem(message);
        return;
    }
    if (asked) {
        m_mainPane->showStoredMessage(message);
        return;
    }
    const int folderId = MessageReader(message).folderId();
    for (const int role : {MessageBrowserMainPaneTreeWidget::EditedMessageRole,
             MessageBrowserMainPaneTreeWidget::StoredMessageRole}) {
        const QVariant value = row->data(0, role);
        if (!value.canConvert<qelt::data::Message>())
            continue;
        qelt::data::Message held = value.value<qelt::data::Message>();
        if (messageflags::Received(held))
            held.set_message_user_message_folder_id(folderId);
        else
            held.set_message_folder_id(folderId);
        row->setData(0, role, QVariant::fromValue(held));
    }
}

void MessageBrowserView::handleUpdateMessage(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::UpdateMessageRequest update;
    if (!carriedOut<qelt::data::UpdateMessageReply>(
            request, reply, update, asked, common::opcode::UpdateMessage, 1))
        return;
    utils::WaitCursor waitCursor(true);
    emit updateMessageItem(update.message());
    // After its own save the row takes the message as the server stored it, with what other
    // sessions wrote in it since the listing.
    if (asked) {
        if (const std::optional<qelt::data::Message> stored
            = storedrecord::messageNow(update.message().message_id()))
            m_mainPane->showStoredMessage(*stored);
    }
    // The update names only what changed: the reader shows the message as the row now holds it.
    qelt::data::Message shown = update.message();
    if (const QTreeWidgetItem* row = m_mainPane->findMessageItem(shown.message_id())) {
        const QVariant stored = row->data(0, MessageBrowserMainPaneTreeWidget::StoredMessageRole);
        if (stored.canConvert<qelt::data::Message>())
            shown = stored.value<qelt::data::Message>();
    }
    m_textReader->clear();
    m_textReader->setHtml(getMessageChain(shown, false, false, false, false).first);
    if (m_mainPane->isMessageModified()) {
        setMode(modeMessageModified);
        QTreeWidgetItem* current = m_mainPane->currentItem();
        if (current && !m_mainPane->isMessageModified(current))
            setMode(modeMessageSaved);
    } else {
        setMode(modeMessagesSaved);
    }
}

void MessageBrowserView::handleDeleteMessage(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::DeleteMessageRequest remove;
    qelt::data::DeleteMessageReply removed;
    if (!parse(remove, request) || !parse(removed, reply)) {
        refused(asked, common::opcode::DeleteMessage, common::tag::Plain, replyreason::reason(0, 0, nullptr));
        return;
    }
    if (!replyreason::carriedOut(removed)) {
        // The same refusal as one with an error pair: a referenced message is named in every
        // browser, any other refusal by the one that asked.
        if (referenced(removed))
            showInformation(QT_TR_NOOP("CannotDeleteReferencedMessage"));
        else
            refused(asked, common::opcode::DeleteMessage, common::tag::Plain,
                whyRefused(true, removed, replyreason::Action::Delete));
        return;
    }
    utils::WaitCursor waitCursor(true);
    emit removeMessageItem(remove.message_id());
    setMode(modeMessageDeleted);
}

void MessageBrowserView::handleDeleteMessageUser(
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::DeleteMessageUserRequest remove;
    qelt::data::DeleteMessageUserReply removed;
    if (!parse(remove, request) || !parse(removed, reply)) {
        refused(asked, common::opcode::DeleteMessageUser, common::tag::Plain, replyreason::reason(0, 0, nullptr));
        return;
    }
    // The message editor removes recipients with the same request; only the removal of the
    // logged-on user's own copy takes a message out of his lists.
    if (remove.message_user_user_id() != messagewindow::SessionUserId())
        return;
    utils::WaitCursor waitCursor(true);
    if (replyreason::carriedOut(removed)) {
        emit removeMessageItem(remove.message_user_message_id());
        setMode(modeMessageDeleted);
    } else if (referenced(removed)) {
        waitCursor.restore();
        showInformation(QT_TR_NOOP("CannotDeleteReferencedMessage"));
    } else {
        waitCursor.restore();
        refused(asked, common::opcode::DeleteMessageUser, common::tag::Plain,
            whyRefused(true, removed, replyreason::Action::Delete));
    }
}

// Records another session deleted.

void MessageBrowserView::recordGone(const GoneRecord& record)
{
    switch (record.kind) {
    case GoneRecord::Kind::Message:
        emit removeMessageItem(record.id);
        break;
    case GoneRecord::Kind::ReceivedMessage:
        if (record.userId == messagewindow::SessionUserId())
            emit removeMessageItem(record.id);
        break;
    case GoneRecord::Kind::MessageFolder:
        emit removeMessageFolderItem(record.id);
        emit removeMessageFolderMessageItems(record.id);
        break;
    default:
        break;
    }
}

bool MessageBrowserView::goneByReply(
    common::Opcode majorOpcode, const std::string& request, const std::string& reply)
{
    namespace op = common::opcode;
    const auto gone = [&](auto&& replyType) {
        using Reply = std::decay_t<decltype(replyType)>;
        return replyreason::saysGone<Reply>(0, 0, reply);
    };
    switch (majorOpcode) {
    case op::UpdateMessage: {
        qelt::data::UpdateMessageRequest update;
        if (gone(qelt::data::UpdateMessageReply()) && parse(update, request))
            announceGone(GoneRecord::message(update.message().message_id()));
        return false;
    }
    case op::UpdateMessageUser: {
        qelt::data::UpdateMessageUserRequest update;
        if (gone(qelt::data::UpdateMessageUserReply()) && parse(update, request)
            && update.message().message_user_user_id() == messagewindow::SessionUserId())
            announceGone(GoneRecord::receivedMessage(
                update.message().message_user_message_id(), messagewindow::SessionUserId()));
        return false;
    }
    case op::UpdateMessageFolder: {
        qelt::data::UpdateMessageFolderRequest update;
        if (gone(qelt::data::UpdateMessageFolderReply()) && parse(update, request))
            announceGone(GoneRecord::messageFolder(update.message_folder().message_folder_id()));
        return false;
    }
    case op::DeleteMessage: {
        // What the user asked for is so: the message is gone.
        qelt::data::DeleteMessageRequest remove;
        if (!gone(qelt::data::DeleteMessageReply()) || !parse(remove, request))
            return false;
        announceGone(GoneRecord::message(remove.message_id()));
        setMode(modeMessageDeleted);
        return true;
    }
    case op::DeleteMessageUser: {
        qelt::data::DeleteMessageUserRequest remove;
        if (!gone(qelt::data::DeleteMessageUserReply()) || !parse(remove, request)
            || remove.message_user_user_id() != messagewindow::SessionUserId())
            return false;
        announceGone(
            GoneRecord::receivedMessage(remove.message_user_message_id(), messagewindow::SessionUserId()));
        setMode(modeMessageDeleted);
        return true;
    }
    case op::DeleteMessageFolder: {
        qelt::data::DeleteMessageFolderRequest remove;
        if (!gone(qelt::data::DeleteMessageFolderReply()) || !parse(remove, request))
            return false;
        announceGone(GoneRecord::messageFolder(remove.message_folder_id()));
        setMode(modeMessageFolderDeleted);
        return true;
    }
    default:
        return false;
    }
}

// Read-back.

AbstractMainWindow::ReadBack MessageBrowserView::readBack(const RequestLedger::Request& write)
{
    // A read that failed as well: the next answer of the server tells.
    return readBackWrite(write) ? ReadBack::Learnt : ReadBack::Failed;
}

namespace {

// Whether the store holds every field that the write sent of the record.
template <typename Record> bool holdsWhatWasSent(const Record& stored, const Record& sent)
{
    Record merged = stored;
    merged.MergeFrom(sent);
    return merged.SerializeAsString() == stored.SerializeAsString();
}

// The id of the message or message folder that an update or delete named.
int writtenId(const RequestLedger::Request& write)
{
    namespace op = common::opcode;
    qelt::data::UpdateMessageRequest updateMessage;
    qelt::data::DeleteMessageRequest deleteMessage;
    qelt::data::UpdateMessageUserRequest updateCopy;
    qelt::data::DeleteMessageUserRequest deleteCopy;
    qelt::data::UpdateMessageFolderRequest updateFolder;
    qelt::data::DeleteMessageFolderRequest deleteFolder;
    switch (write.majorOpcode) {
    case op::UpdateMessage:
        return parse(updateMessage, write.payload) ? updateMessage.message().message_id() : 0;
    case op::DeleteMessage:
        return parse(deleteMessage, write.payload) ? deleteMessage.message_id() : 0;
    case op::UpdateMessageUser:
        return parse(updateCopy, write.payload) ? updateCopy.message().message_id() : 0;
    case op::DeleteMessageUser:
        return parse(deleteCopy, write.payload) ? deleteCopy.message_user_message_id() : 0;
    case op::UpdateMessageFolder:
        return parse(updateFolder, write.payload) ? updateFolder.message_folder().message_folder_id() : 0;
    case op::DeleteMessageFolder:
        return parse(deleteFolder, write.payload) ? deleteFolder.message_folder_id() : 0;
    default:
        return 0;
    }
}

} // namespace

bool MessageBrowserView::readBackWrite(const RequestLedger::Request& write)
{
    namespace op = common::opcode;
    const RequestLedger::Asked asked = write;
    storedrecord::Missing missing;
    // A record the store no longer holds: its row goes. False when the read itself failed.
    const auto missed = [&missing](const std::function<void()>& dropRow) {
        if (!missing.gone)
            return false;
        dropRow();
        return true;
    };
    switch (write.majorOpcode) {
    case op::UpdateMessage:
    case op::DeleteMessage:
    case op::UpdateMessageUser:
    case op::DeleteMessageUser: {
        const int id = writtenId(write);
        const bool received
            = write.majorOpcode == op::UpdateMessageUser || write.majorOpcode == op::DeleteMessageUser;
        const std::optional<qelt::data::Message> stored = received
            ? storedrecord::receivedMessageNow(id, messagewindow::SessionUserId(), &missing)
            : storedrecord::messageNow(id, &missing);
        if (!stored) {
            return missed([this, id, received] {
                announceGone(received ? GoneRecord::receivedMessage(id, messagewindow::SessionUserId())
                                      : GoneRecord::message(id));
            });
        }
        qelt::data::UpdateMessageRequest update;
        if (write.minorOpcode == common::tag::MoveMessage
            && (write.majorOpcode == op::UpdateMessage || write.majorOpcode == op::UpdateMessageUser))
            showMovedMessage(*stored, asked);
        else if (write.majorOpcode == op::UpdateMessage && parse(update, write.payload)
            && holdsWhatWasSent(*stored, update.message()))
            m_mainPane->showStoredMessage(*stored);
        return true;
    }
    case op::UpdateMessageFolder:
    case op::DeleteMessageFolder: {
        const int id = writtenId(write);
        const std::optional<qelt::data::MessageFolder> stored = storedrecord::messageFolderNow(id, &missing);
        if (!stored) {
            return missed([this, id] { announceGone(GoneRecord::messageFolder(id)); });
        }
        if (write.majorOpcode == op::UpdateMessageFolder)
            emit updateMessageFolderItem(*stored);
        return true;
    }
    case op::InsertMessageFolder: {
        // The new folder has no id the window knows: the user's folders are read, and one the
        // side pane lacks is added.
        qelt::data::SelectMessageFolderRequest select;
        select.set_message_folder_user_id(messagewindow::SessionUserId());
        qelt::data::SelectMessageFolderReply folders;
        if (!directexchange::select(op::SelectMessageFolder, select, folders).isEmpty())
            return false;
        QSet<int> shown;
        const QTreeWidgetItem* root = m_sidePane->getRootItem();
        for (int index = 0; index < root->childCount(); ++index) {
            const QVariant folder = root->child(index)->data(0, MessageFolderRole);
            if (folder.canConvert<qelt::data::MessageFolder>())
                shown.insert(folder.value<qelt::data::MessageFolder>().message_folder_id());
        }
        for (const qelt::data::MessageFolder* folder : recordids::Listable(folders.message_folder(),
                 messageFolderIdOf, "MessageBrowserView: message folders read back")) {
            if (!shown.contains(folder->message_folder_id()))
                emit addMessageFolderItem(*folder);
        }
        return true;
    }
    case op::InsertMessage: {
        // The same for a new message, in the folder it was made in when the list shows it.
        qelt::data::InsertMessageRequest insert;
        if (!parse(insert, write.payload))
            return true;
        const int folderId = insert.message().message_folder_id();
        if (!m_listsEveryMessage && m_mainPane->getMessageFolderId() != folderId)
            return true;
        qelt::data::SelectMessageRequest select;
        select.set_message_folder_id(folderId);
        select.set_message_user_id(messagewindow::SessionUserId());
        qelt::data::SelectMessageReply messages;
        if (!directexchange::select(op::SelectMessage, select, messages).isEmpty())
            return false;
        for (const qelt::data::Message* message :
            recordids::Listable(messages.message(), messageIdOf, "MessageBrowserView: messages read back")) {
            if (!m_mainPane->findMessageItem(message->message_id()))
                emit addMessageItem(*message);
        }
        return true;
    }
    default:
        return true;
    }
}
