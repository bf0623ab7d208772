#include "messagebrowserview.h"

#include "createmessagedialog.h"
#include "messagebrowseroptionsdialog.h"
#include "messagewindow_p.h"

#include "client/view/folderdescriptor_p.h"
#include "client/view/recordchanges_p.h"
#include "client/view/storedrecord_p.h"
#include "core/lib/registry.h"
#include "core/proxy/messageflags.h"
#include "core/proxy/messagereader.h"
#include "core/proxy/messagewriter.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/pickers/messagesearchdialog.h"
#include "gui/replyreason.h"
#include "gui/settings.h"
#include "gui/utils.h"
#include "gui/editor/textdocument.h"
#include "gui/editor/textreader.h"
#include "gui/waitcursor.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "network/messagedispatcher.h"

#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertmessagefolderrequest3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "openmessagerequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectmessagefolderrequest3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "updatemessagefolderrequest3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserrequest3.pb.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVariant>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <vector>

namespace {

// Makes the box the question whether to save the changed permissions of the messages of the
// subjects given, the subjects escaped.
void askToSavePermissions(QMessageBox& box, const QList<QString>& subjects)
{
    QStringList lines;
    for (const QString& subject : subjects)
        lines << subject.toHtmlEscaped();
    box.setWindowTitle(MessageBrowserView::tr("SaveModifiedPermissionsConfirmationWindowTitle"));
    box.setText(MessageBrowserView::tr("SaveModifiedPermissionsConfirmation"));
    box.setInformativeText(lines.join(QStringLiteral("<br>")));
    box.setIcon(QMessageBox::Question);
}

QIcon icon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/%1.png").arg(QLatin1String(name)));
}

int rootFolderId()
{
    return Registry::instance()->getUser().user_message_folder_id();
}

} // namespace

MessageBrowserView::MessageBrowserView(QWidget* parent)
    : AbstractBrowserView<MessageBrowserMainPaneTreeWidget, MessageBrowserSidePaneTreeWidget>(parent)
    , MessageViewer()
    , m_newMenu(new QMenu(tr("New"), this))
{
    setObjectName(QStringLiteral("MessageBrowserView"));
    m_newMessageFolderAction
        = addAction(this, m_newMenu, icon("folder3_add"), tr("NewMessageFolder"), QString());
    m_newMessageAction
        = addAction(this, m_newMenu, icon("mail_add"), tr("NewMessage"), QKeySequence::New, QString());
    m_saveAction = addAction(
        this, nullptr, icon("floppy_disk"), Linguist::tr("Save"), QKeySequence::Save, tr("SaveStatusTip"));
    m_saveAllAction = addAction(this, icon("floppy_disks"), Linguist::tr("SaveAll"), tr("SaveAllStatusTip"));
    m_editMessageFolderAction = addAction(this, icon("folder3_edit"), tr("EditMessageFolder"), QString());
    m_editMessageAction = addAction(this, icon("mail_edit"), tr("EditMessage"), QString());
    m_deleteMessageFolderAction
        = addAction(this, icon("folder3_delete"), tr("DeleteMessageFolder"), QString());
    m_deleteMessageAction = addAction(this, icon("mail_delete"), tr("DeleteMessage"), QString());
    m_searchMessagesAction = addAction(
        this, nullptr, icon("magnifying_glass"), tr("SearchMessages"), QKeySequence::Find, QString());
    m_refreshAction = addAction(this, nullptr, icon("refresh"), Linguist::tr("Refresh"),
        QKeySequence::Refresh, tr("ViewRefreshStatusTip"));
    m_viewPermissionsAction
        = addAction(this, icon("checkbox"), Linguist::tr("ViewPermissions"), tr("ViewPermissionsStatusTip"));
    m_optionsAction = addAction(this, m_toolsMenu, icon("window_gear"), tr("Options"), QString());
    m_closeAction = addAction(this, nullptr, Linguist::tr("Close"), QKeySequence::Close, QString());
    m_aboutAction = addAction(this, m_helpMenu, Linguist::tr("AboutQELT"), QString());
    m_viewPermissionsAction->setCheckable(true);
    m_viewPermissionsAction->setChecked(false);

    const std::pair<QAction*, const char*> names[] = {{m_newMessageFolderAction, "NewMessageFolder"},
        {m_newMessageAction, "NewMessage"}, {m_saveAction, "Save"}, {m_saveAllAction, "SaveAll"},
        {m_editMessageFolderAction, "EditMessageFolder"}, {m_editMessageAction, "EditMessage"},
        {m_deleteMessageFolderAction, "DeleteMessageFolder"}, {m_deleteMessageAction, "DeleteMessage"},
        {m_searchMessagesAction, "SearchMessages"}, {m_refreshAction, "Refresh"},
        {m_viewPermissionsAction, "ViewPermissions"}, {m_optionsAction, "Options"}, {m_closeAction, "Close"},
        {m_aboutAction, "About"}};
    for (const auto& [action, name] : names)
        action->setObjectName(QLatin1String(name));

    m_clickTimer.stop();
    m_clickedMessage.Clear();

    // Parents are registered before their children, so that each mode finds its parent.
    modeStart = registerMode("modeStart", -1);
    modeMessagesSelected = registerMode("modeMessagesSelected", modeStart);
    modeMessageFolderSelected = registerMode("modeMessageFolderSelected", modeMessagesSelected);
    modeMessageFolderDeleted = registerMode("modeMessageFolderDeleted", modeMessageFolderSelected);
    modeMessageSelected = registerMode("modeMessageSelected", modeMessageFolderSelected);
    modeMessageModified = registerMode("modeMessageModified", modeMessageSelected);
    modeMessageReverted = registerMode("modeMessageReverted", modeMessageModified);
    modeMessageDeleted = registerMode("modeMessageDeleted", modeMessageSelected);
    modeMessageSaved = registerMode("modeMessageSaved", modeMessageModified);
    modeMessagesSaved = registerMode("modeMessagesSaved", modeMessageModified);

    connectSignals();
    initializeMode();
    initializeWindow();

    modal::useActionsContextMenu(m_sidePane);
    m_sidePane->addAction(m_newMessageFolderAction);
    m_sidePane->addAction(m_editMessageFolderAction);
    m_sidePane->addAction(m_deleteMessageFolderAction);
    m_sidePane->setFocus();
    m_mainPane->setExpandsOnDoubleClick(false);
    modal::useActionsContextMenu(m_mainPane);
    m_mainPane->addAction(m_saveAction);
    m_mainPane->addAction(m_editMessageAction);
    m_mainPane->addAction(m_deleteMessageAction);

    initializeFileMenu();
    initializeEditMenu();
    initializeViewMenu();
    initializeToolsMenu();
    initializeStandardToolBar();
}

MessageBrowserView::~MessageBrowserView()
{
    m_clickTimer.stop();
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

void MessageBrowserView::connectSignals()
{
    connect(this, &MessageBrowserView::addMessageFolderItem, m_sidePane,
        &MessageBrowserSidePaneTreeWidget::addMessageFolderItem);
    connect(this, &MessageBrowserView::addMessageItem, m_mainPane,
        &MessageBrowserMainPaneTreeWidget::addMessageItem);
    connect(this, &MessageBrowserView::moveMessageItem, m_mainPane,
        &MessageBrowserMainPaneTreeWidget::moveMessageItem);
    connect(this, &MessageBrowserView::removeMessageFolderItem, m_sidePane,
        &MessageBrowserSidePaneTreeWidget::removeMessageFolderItem);
    connect(this, &MessageBrowserView::removeMessageFolderMessageItems, m_mainPane,
        &MessageBrowserMainPaneTreeWidget::removeMessageFolderMessageItems);
    connect(this, &MessageBrowserView::removeMessageItem, m_mainPane,
        &MessageBrowserMainPaneTreeWidget::removeMessageItem);
    connect(
        this, &MessageBrowserView::resetSidePane, m_sidePane, &MessageBrowserSidePaneTreeWidget::resetPane);
    connect(this, &MessageBrowserView::resetMainPane, m_mainPane,
        qOverload<int>(&MessageBrowserMainPaneTreeWidget::resetPane));
    connect(this, &MessageBrowserView::resetMessageViewerPane, m_textReader, &QTextEdit::clear);
    connect(this, &MessageBrowserView::showPanes, m_mainPane, &MessageBrowserMainPaneTreeWidget::showPane);
    connect(this, &MessageBrowserView::showPanes, m_sidePane, &MessageBrowserSidePaneTreeWidget::showPane);
    connect(this, &MessageBrowserView::updateMessageFolderItem, m_sidePane,
        &MessageBrowserSidePaneTreeWidget::updateMessageFolderItem);
    connect(this, qOverload<const qelt::data::Message&>(&MessageBrowserView::updateMessageItem), m_mainPane,
        qOverload<const qelt::data::Message&>(&MessageBrowserMainPaneTreeWidget::updateMessageItem));
    connect(this, qOverload<QTreeWidgetItem*, int>(&MessageBrowserView::updateMessageItem), m_mainPane,
        qOverload<QTreeWidgetItem*, int>(&MessageBrowserMainPaneTreeWidget::updateMessageItem));

    connect(m_sidePane,
        qOverload<const qelt::data::MessageFolder&>(&MessageBrowserSidePaneTreeWidget::deleteMessageFolder),
        this, &MessageBrowserView::deleteMessageFolder);
    connect(m_sidePane,
        qOverload<const qelt::data::MessageFolder&>(&MessageBrowserSidePaneTreeWidget::editMessageFolder),
        this, &MessageBrowserView::editMessageFolder);
    connect(m_sidePane, &MessageBrowserSidePaneTreeWidget::messageFolderItemSelected, this,
        &MessageBrowserView::messageFolderItemSelected);
    connect(m_sidePane, &MessageBrowserSidePaneTreeWidget::messagesSelected, this,
        &MessageBrowserView::messagesSelected);
    connect(
        m_sidePane, &MessageBrowserSidePaneTreeWidget::moveMessage, this, &MessageBrowserView::moveMessage);
    connect(
        m_mainPane, &MessageBrowserMainPaneTreeWidget::moveMessage, this, &MessageBrowserView::moveMessage);
    connect(m_sidePane, qOverload<int>(&MessageBrowserSidePaneTreeWidget::newMessage), this,
        &MessageBrowserView::newMessage);
    connect(m_sidePane, qOverload<int>(&MessageBrowserSidePaneTreeWidget::newMessageFolder), this,
        &MessageBrowserView::newMessageFolder);
    connect(m_mainPane,
        qOverload<const qelt::data::Message&>(&MessageBrowserMainPaneTreeWidget::deleteMessage), this,
        &MessageBrowserView::deleteMessage);
    connect(m_mainPane, qOverload<const qelt::data::Message&>(&MessageBrowserMainPaneTreeWidget::editMessage),
        this, &MessageBrowserView::editMessage);
    connect(m_mainPane, &QTreeWidget::itemClicked, this, &MessageBrowserView::messageItemClicked);
    connect(
        m_mainPane, &QTreeWidget::itemClicked, this, &MessageBrowserView::messageItemClickedUpdateActions);
    // The release that ends a double-click is no click of its own, so the double-click stands
    // for the second click that opens the shown message.
    connect(m_mainPane, &QTreeWidget::itemDoubleClicked, this, &MessageBrowserView::messageItemClicked);
    connect(m_mainPane, &QTreeWidget::itemDoubleClicked, this,
        &MessageBrowserView::messageItemClickedUpdateActions);
    connect(m_mainPane, &QTreeWidget::itemChanged, this, &MessageBrowserView::messageItemChanged);
    connect(m_mainPane, &MessageBrowserMainPaneTreeWidget::resetMessageViewerPane, this,
        &MessageBrowserView::resetMessageViewerPane);
    connect(m_mainPane, &QTreeWidget::itemSelectionChanged, m_textReader, &QTextEdit::clear);
    connect(m_mainPane, &MessageBrowserMainPaneTreeWidget::recipientsNotRead, this,
        &MessageBrowserView::tellListingFailed);

    connect(m_newMessageFolderAction, &QAction::triggered, m_sidePane,
        qOverload<>(&MessageBrowserSidePaneTreeWidget::newMessageFolder));
    connect(m_newMessageAction, &QAction::triggered, m_sidePane,
        qOverload<>(&MessageBrowserSidePaneTreeWidget::newMessage));
    connect(m_saveAction, &QAction::triggered, this, &MessageBrowserView::saveMessage);
    connect(m_saveAllAction, &QAction::triggered, this, &MessageBrowserView::saveAllMessages);
    connect(m_editMessageFolderAction, &QAction::triggered, m_sidePane,
        qOverload<>(&MessageBrowserSidePaneTreeWidget::editMessageFolder));
    connect(m_editMessageAction, &QAction::triggered, m_mainPane,
        qOverload<>(&MessageBrowserMainPaneTreeWidget::editMessage));
    connect(m_deleteMessageFolderAction, &QAction::triggered, m_sidePane,
        qOverload<>(&MessageBrowserSidePaneTreeWidget::deleteMessageFolder));
    connect(m_deleteMessageAction, &QAction::triggered, m_mainPane,
        qOverload<>(&MessageBrowserMainPaneTreeWidget::deleteMessage));
    connect(m_searchMessagesAction, &QAction::triggered, this, &MessageBrowserView::searchMessages);
    connect(m_refreshAction, &QAction::triggered, this, &MessageBrowserView::viewRefresh);
    connect(m_viewPermissionsAction, &QAction::toggled, this, &MessageBrowserView::viewPermissionsToggled);
    connect(m_optionsAction, &QAction::triggered, this, &MessageBrowserView::toolsOptions);
    connect(m_closeAction, &QAction::triggered, this, &QWidget::close);
    connect(m_aboutAction, &QAction::triggered, this, &AbstractViewWindow::helpAbout);
}

void MessageBrowserView::initializeMode()
{
    struct Setting
    {
        int mode;
        QAction* action;
        bool enabled;
    };
    const Setting settings[] = {
        {modeMessageDeleted, m_deleteMessageAction, false},
        {modeMessageDeleted, m_editMessageAction, false},
        {modeMessageDeleted, m_saveAction, false},
        {modeMessageFolderDeleted, m_deleteMessageFolderAction, false},
        {modeMessageFolderDeleted, m_editMessageFolderAction, false},
        {modeMessageFolderDeleted, m_searchMessagesAction, false},
        {modeMessageFolderSelected, m_deleteMessageFolderAction, true},
        {modeMessageFolderSelected, m_editMessageFolderAction, true},
        {modeMessageModified, m_saveAction, true},
        {modeMessageModified, m_saveAllAction, true},
        {modeMessageSaved, m_saveAction, false},
        {modeMessageSelected, m_deleteMessageAction, true},
        {modeMessageSelected, m_deleteMessageFolderAction, false},
        {modeMessageSelected, m_editMessageAction, true},
        {modeMessageSelected, m_refreshAction, false},
        {modeMessageSelected, m_editMessageFolderAction, false},
        {modeMessagesSaved, m_saveAction, false},
        {modeMessagesSaved, m_saveAllAction, false},
        {modeMessagesSaved, m_refreshAction, true},
        {modeMessagesSelected, m_newMessageAction, true},
        {modeMessagesSelected, m_newMessageFolderAction, true},
        {modeMessagesSelected, m_searchMessagesAction, true},
        {modeMessagesSelected, m_refreshAction, true},
        {modeMessagesSelected, m_editMessageFolderAction, false},
        {modeStart, m_deleteMessageAction, false},
        {modeStart, m_deleteMessageFolderAction, false},
        {modeStart, m_editMessageAction, false},
        {modeStart, m_editMessageFolderAction, false},
        {modeStart, m_newMessageAction, false},
        {modeStart, m_newMessageFolderAction, false},
        {modeStart, m_saveAction, false},
        {modeStart, m_saveAllAction, false},
        {modeStart, m_searchMessagesAction, false},
        {modeStart, m_viewPermissionsAction, true},
        {modeStart, m_refreshAction, true},
    };
    for (const Setting& setting : settings)
        registerProp(setting.mode, Mode::Entering, setting.action, "enabled", setting.enabled);
    setMode(modeStart);
}

void MessageBrowserView::initializeWindow()
{
    m_textReader->setObjectName(QStringLiteral("MessageViewerPane"));
    m_textReader->setAccessibleName(tr("MessageChainName"));
    m_splitter->addWidget(m_textReader);
    // Three panes side by side need more than the smallest window: the message list gets more
    // than half the width, enough for its sender, subject and dates besides a few names, the
    // page of the message enough for its date lines on one line each.
    m_splitter->setSizes({180, 720, 300});
    setWindowCaption(tr("MessageBrowserWindowTitle"),
        QString::fromStdString(MessageDispatcher::getServerName()), QString());
    setWindowIcon(icon("folder3_mail"));
    m_textReader->setDocument(new TextDocument(m_textReader));
    m_textReader->setReadOnly(true);
    m_textReader->setTextInteractionFlags(Qt::NoTextInteraction);
    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, QSize(1200, 700), QPoint(64, 48));
}

void MessageBrowserView::initializeFileMenu()
{
    m_fileMenu->addMenu(m_newMenu);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_saveAction);
    m_fileMenu->addAction(m_saveAllAction);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_closeAction);
    m_saveAction->setIconVisibleInMenu(true);
    m_saveAllAction->setIconVisibleInMenu(true);
}

void MessageBrowserView::initializeEditMenu()
{
    m_editMenu->addAction(m_editMessageFolderAction);
    m_editMenu->addAction(m_editMessageAction);
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_deleteMessageFolderAction);
    m_editMenu->addAction(m_deleteMessageAction);
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_searchMessagesAction);
}

void MessageBrowserView::initializeViewMenu()
{
    m_viewMenu->addAction(m_refreshAction);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_viewPermissionsAction);
    m_refreshAction->setIconVisibleInMenu(true);
    m_viewPermissionsAction->setIconVisibleInMenu(true);
}

void MessageBrowserView::initializeToolsMenu()
{ }

void MessageBrowserView::initializeStandardToolBar()
{
    AbstractViewWindow::initializeStandardToolBar();
    m_newMessageFolderAction->setToolTip(tr("NewMessageFolderToolTip"));
    m_newMessageAction->setToolTip(tr("NewMessageToolTip"));
    m_saveAction->setToolTip(Linguist::tr("SaveToolTip"));
    m_saveAllAction->setToolTip(Linguist::tr("SaveAllToolTip"));
    m_editMessageFolderAction->setToolTip(tr("EditMessageFolderToolTip"));
    m_editMessageAction->setToolTip(tr("EditMessageToolTip"));
    m_deleteMessageFolderAction->setToolTip(tr("DeleteMessageFolderToolTip"));
    m_deleteMessageAction->setToolTip(tr("DeleteMessageToolTip"));
    const QList<QList<QAction*>> groups = {{m_newMessageFolderAction, m_newMessageAction},
        {m_saveAction, m_saveAllAction}, {m_editMessageFolderAction, m_editMessageAction},
        {m_deleteMessageFolderAction, m_deleteMessageAction}, {m_refreshAction}, {m_viewPermissionsAction},
        {m_searchMessagesAction}, {m_optionsAction}};
    for (const QList<QAction*>& group : groups) {
        m_standardToolBar->addActions(group);
        m_standardToolBar->addSeparator();
    }
}

void MessageBrowserView::enterMode(int)
{ }

void MessageBrowserView::leaveMode(int)
{ }

std::optional<qelt::data::Message> MessageBrowserView::getMessage(const QTreeWidgetItem* item) const
{
    const QTreeWidgetItem* row = m_mainPane->getTopLevelItem(item);
    if (!row)
        return std::nullopt;
    const QVariant value = row->data(0, MessageBrowserMainPaneTreeWidget::EditedMessageRole);
    if (!value.canConvert<qelt::data::Message>())
        return std::nullopt;
    return value.value<qelt::data::Message>();
}

// Loading.

void MessageBrowserView::selectMessages(int messageFolderId, bool restrictToFolder)
{
    qelt::data::SelectMessageRequest own;
    own.set_message_user_id(messagewindow::SessionUserId());
    if (restrictToFolder)
        own.set_message_folder_id(messageFolderId);
    const int failures = m_listingFailures;
    requests().sendAndWait(common::opcode::SelectMessage, common::tag::Plain, own);
    // A list that could not be read (the user gave up waiting) ends the loading: the next one
    // would only wait the same way, and the user has been told.
    if (m_listingFailures != failures)
        return;

    qelt::data::SelectMessageUserRequest received;
    received.set_message_user_user_id(messagewindow::SessionUserId());
    if (restrictToFolder)
        received.set_message_user_message_folder_id(messageFolderId);
    requests().sendAndWait(common::opcode::SelectMessageUser, common::tag::Plain, received);
}

void MessageBrowserView::finishListLoad()
{
    if (m_mainPane->topLevelItemCount() == 0)
        return;
    m_mainPane->scrollToTop();
    // With updates off the view repaints the page instead of finding where the deselected row
    // lies, which would size every row above it.
    m_mainPane->setUpdatesEnabled(false);
    m_mainPane->clearSelection();
    m_mainPane->setUpdatesEnabled(true);
    m_mainPane->setFocus();
}

void MessageBrowserView::messagesSelected()
{
    const int activationMode = MessageBrowserOptionsDialog::GetActivationMode();
    utils::WaitCursor waitCursor(true);
    saveAllMessages();
    const int root = rootFolderId();
    emit resetSidePane();
    emit resetMainPane(root);
    emit resetMessageViewerPane();

    qelt::data::SelectMessageFolderRequest folders;
    folders.set_message_folder_user_id(messagewindow::SessionUserId());
    folders.set_message_folder_parent_id(root);
    const int failures = m_listingFailures;
    requests().sendAndWait(common::opcode::SelectMessageFolder, common::tag::Plain, folders);
    m_listsEveryMessage = activationMode != MessageBrowserOptionsDialog::ShowMessagesNotAssignedToFolders;
    if (m_listingFailures == failures)
        selectMessages(root, !m_listsEveryMessage);
    finishListLoad();
    setMode(modeMessagesSelected);
}

void MessageBrowserView::messageFolderItemSelected(const qelt::data::MessageFolder& messageFolder)
{
    utils::WaitCursor waitCursor(true);
    saveAllMessages();
    m_listsEveryMessage = false;
    emit resetMainPane(messageFolder.message_folder_id());
    emit resetMessageViewerPane();
    selectMessages(messageFolder.message_folder_id(), true);
    finishListLoad();
    setMode(modeMessageFolderSelected);
}

void MessageBrowserView::viewRefresh()
{
    QTreeWidgetItem* item = m_sidePane->getSelectedTreeWidgetItem();
    if (item) {
        const QVariant value = item->data(0, MessageFolderRole);
        if (item->type() == MessageFolderItemType && value.canConvert<qelt::data::MessageFolder>())
            messageFolderItemSelected(value.value<qelt::data::MessageFolder>());
        else if (item == m_sidePane->getRootItem())
            messagesSelected();
    } else {
        emit showPanes();
    }
    m_mainPane->setFocus();
}

void MessageBrowserView::viewPermissionsToggled(bool checked)
{
    if (checked)
        m_mainPane->expandAll();
    else
        m_mainPane->collapseAll();
}

void MessageBrowserView::toolsOptions()
{
    MessageBrowserOptionsDialog dialog(this);
    modal::exec(dialog);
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

    utils::WaitCursor waitCursor(true);
    requests().sendAndWait(common::opcode::InsertMessageFolder, common::tag::Plain, request);
}

void MessageBrowserView::editMessageFolder(const qelt::data::MessageFolder& messageFolder)
{
    bool accepted = false;
    const QString name = modal::getText(this, tr("EditMessageFolderInputDialog"), tr("MessageFolderName"),
        QLineEdit::Normal, utils::ShownText(messageFolder.message_folder_name()), &accepted);
    if (!accepted || name.isEmpty())
        return;
    qelt::data::UpdateMessageFolderRequest request;
    request.mutable_message_folder()->set_message_folder_id(messageFolder.message_folder_id());
    request.mutable_message_folder()->set_message_folder_name(name.toStdString());
    utils::WaitCursor waitCursor(true);
    requests().sendAndWait(common::opcode::UpdateMessageFolder, common::tag::Plain, request);
}

void MessageBrowserView::deleteMessageFolder(const qelt::data::MessageFolder& messageFolder)
{
    if (!modal::confirmDelete(this,
            {tr("DeleteMessageFolderDialogTitle"), tr("DeleteMessageFolderDialogText"),
                utils::ShownText(messageFolder.message_folder_name()), icon("folder3_delete")}))
        return;
    qelt::data::DeleteMessageFolderRequest request;
    request.set_message_folder_id(messageFolder.message_folder_id());
    utils::WaitCursor waitCursor(true);
    requests().sendAndWait(common::opcode::DeleteMessageFolder, common::tag::Plain, request);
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
    utils::WaitCursor waitCursor(true);
    requests().sendAndWait(common::opcode::InsertMessage, common::tag::Plain, request);
}

void MessageBrowserView::editMessage(const qelt::data::Message& message)
{
    // The message is read before it opens: one another session deleted does not open as the
    // copy the list holds; the user is told, and the whole client learns that it is gone.
    const bool received = messageflags::Received(message);
    const int self = messagewindow::SessionUserId();
    storedrecord::Missing missing;
    const bool stored = received
        ? storedrecord::receivedMessageNow(message.message_id(), self, &missing).has_value()
        : storedrecord::messageNow(message.message_id(), &missing).has_value();
    if (!stored && missing.gone) {
        const QPointer<MessageBrowserView> guard(this);
        serverreply::ShowRefusal(
            this, tr("MessageNotOpenedWarning").arg(utils::ShownText(message.message_subject())), missing.why);
        if (guard && !isClosing()) {
            announceGone(received ? GoneRecord::receivedMessage(message.message_id(), self)
                                  : GoneRecord::message(message.message_id()));
        }
        return;
    }
    qelt::data::OpenMessageRequest request;
    *request.mutable_message() = message;
    utils::WaitCursor waitCursor(true);
    requests().sendAndWait(messageflags::Received(message) ? common::opcode::OpenMessageReader
                                                           : common::opcode::OpenMessageEditor,
        common::tag::Plain, request);
}

void MessageBrowserView::moveMessage(const qelt::data::Message& message, int messageFolderId)
{
    utils::WaitCursor waitCursor(true);
    if (messageflags::Received(message)) {
        qelt::data::UpdateMessageUserRequest request;
        qelt::data::Message* moved = request.mutable_message();
        moved->set_message_id(message.message_id());
        moved->set_message_user_message_id(message.message_id());
        moved->set_message_user_user_id(messagewindow::SessionUserId());
        moved->set_message_user_message_folder_id(messageFolderId);
        requests().sendAndWait(common::opcode::UpdateMessageUser, common::tag::MoveMessage, request);
    } else {
        qelt::data::UpdateMessageRequest request;
        request.mutable_message()->set_message_id(message.message_id());
        request.mutable_message()->set_message_folder_id(messageFolderId);
        requests().sendAndWait(common::opcode::UpdateMessage, common::tag::MoveMessage, request);
    }
}

void MessageBrowserView::deleteMessage(const qelt::data::Message& message)
{
    if (!modal::confirmDelete(this,
            {tr("DeleteMessageDialogTitle"), tr("DeleteMessageDialogText"),
                utils::ShownText(message.message_subject()), icon("mail_delete"), QMessageBox::Question,
                400}))
        return;
    utils::WaitCursor waitCursor(true);
    if (messageflags::Received(message)) {
        qelt::data::DeleteMessageUserRequest request;
        request.set_message_user_user_id(messagewindow::SessionUserId());
        request.set_message_user_message_id(message.message_id());
        requests().sendAndWait(common::opcode::DeleteMessageUser, common::tag::Plain, request);
    } else {
        qelt::data::DeleteMessageRequest request;
        request.set_message_id(message.message_id());
        request.set_message_subject(message.message_subject());
        requests().sendAndWait(common::opcode::DeleteMessage, common::tag::Plain, request);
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
    // The read before the write and the write come before a close the window system asks
    // meanwhile, which is then decided on what the save left.
    const ActionScope action(this);
    utils::WaitCursor waitCursor(true);
    savePermissions(edited, stored);
}

bool MessageBrowserView::savePermissions(const qelt::data::Message& edited, const qelt::data::Message& stored)
{
    // The message's id and its permission word alone: the subject, body and recipients of the
    // row are the listing's, and a save made since in an editor must stay. The word is read as the
    // server holds it now and only the boxes the user toggled change in it, so that a permission
    // another session granted or revoked since the listing stays as it left it. A message that
    // cannot be read is not written.
    const ActionScope action(this);
    storedrecord::Missing missing;
    const std::optional<qelt::data::Message> current
        = storedrecord::messageNow(edited.message_id(), &missing);
    if (!current) {
        const QPointer<MessageBrowserView> guard(this);
        serverreply::ShowRefusal(this, tr("MessagePermissionsNotSavedWarning"), missing.why);
        // A message gone from the store leaves every window of the client, this row included.
        if (missing.gone && guard && !isClosing())
            announceGone(GoneRecord::message(edited.message_id()));
        return false;
    }
    qelt::data::UpdateMessageRequest request;
    qelt::data::Message* change = request.mutable_message();
    change->set_message_id(edited.message_id());
    change->mutable_message_security_descriptor()->set_permissions(
        recordchanges::overWord(current->message_security_descriptor().permissions(),
            stored.message_security_descriptor().permissions(),
            edited.message_security_descriptor().permissions()));
    return requests().sendAndWait(common::opcode::UpdateMessage, common::tag::Plain, request).verdict
        != RequestLedger::Verdict::NotSent;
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

void MessageBrowserView::saveModifiedMessages()
{
    // Collected first: each reply refreshes its row while the next request goes out.
    std::vector<std::pair<qelt::data::Message, qelt::data::Message>> modified;
    for (int row = 0; row < m_mainPane->topLevelItemCount(); ++row) {
        qelt::data::Message edited;
        qelt::data::Message stored;
        if (m_mainPane->isMessageModified(m_mainPane->topLevelItem(row), edited, stored)
            && !messageflags::Received(edited))
            modified.emplace_back(edited, stored);
    }
    const ActionScope action(this);
    utils::WaitCursor waitCursor(true);
    const QPointer<MessageBrowserView> guard(this);
    for (const auto& [edited, stored] : modified) {
        savePermissions(edited, stored);
        if (!guard || isClosing())
            return;
    }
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

void MessageBrowserView::messageItemClicked(QTreeWidgetItem* treeWidgetItem, int)
{
    QTreeWidgetItem* row = m_mainPane->getTopLevelItem(treeWidgetItem);
    if (!row)
        return;
    utils::WaitCursor waitCursor(true);
    emit updateMessageItem(row, 0);
    const std::optional<qelt::data::Message> edited = getMessage(row);
    if (!edited)
        return;

    if (edited->message_id() == m_clickedMessage.message_id() && m_clickTimer.isActive()) {
        // The second click on the shown message opens it; a click on one of its permissions does not.
        if (treeWidgetItem == row) {
            waitCursor.restore();
            const qelt::data::Message clicked = m_clickedMessage;
            editMessage(clicked);
        }
        setMode(modeMessageSelected);
        return;
    }

    m_clickTimer.stop();
    m_clickedMessage = *edited;
    const QPair<QString, QString> chain = getMessageChain(m_clickedMessage, false, false, false, false);
    m_textReader->clear();
    m_textReader->setHtml(chain.first);
    if (messageflags::Received(m_clickedMessage))
        m_clickedMessage.set_message_chain_cache(chain.first.toStdString());
    else
        m_clickedMessage.set_message_parent_chain_cache(chain.second.toStdString());
    m_clickTimer.start(ClickInterval, Qt::CoarseTimer, this);
    setMode(modeMessageSelected);
}

void MessageBrowserView::messageItemClickedUpdateActions(QTreeWidgetItem* treeWidgetItem, int)
{
    const QTreeWidgetItem* row = m_mainPane->getTopLevelItem(treeWidgetItem);
    enterModifiedMode(row);
}

void MessageBrowserView::messageItemChanged(QTreeWidgetItem* treeWidgetItem, int column)
{
    // A check mark toggled by the keyboard (Space) or on its box counts as a click on it: the
    // row's edited message takes it, so that Save and Save All see it.
    const QVariant kind = treeWidgetItem->data(0, MessageBrowserMainPaneTreeWidget::MessageItemKindRole);
    if (column != 0 || kind.metaType().id() != QMetaType::Int
        || kind.toInt() < MessageBrowserMainPaneTreeWidget::ViewPermissionItemKind
        || kind.toInt() > MessageBrowserMainPaneTreeWidget::ForwardPermissionItemKind)
        return;
    QTreeWidgetItem* row = m_mainPane->getTopLevelItem(treeWidgetItem);
    if (!row)
        return;
    emit updateMessageItem(row, 0);
    enterModifiedMode(row);
}

void MessageBrowserView::enterModifiedMode(const QTreeWidgetItem* clickedRow)
{
    if (!m_mainPane->isMessageModified())
        setMode(modeMessagesSaved);
    else if (clickedRow && m_mainPane->isMessageModified(clickedRow))
        setMode(modeMessageModified);
    else
        setMode(modeMessageSaved);
}

void MessageBrowserView::handleOpenMessage(const qelt::data::Message& message)
{
    if (!messageflags::Unread(message))
        return;
    // The unread mark is one bit of the copy's properties word: the word is read as the server
    // holds it now and only that bit is cleared, so that what another session set in it stays.
    const QPointer<MessageBrowserView> guard(this);
    storedrecord::Missing missing;
    const std::optional<qelt::data::Message> current
        = storedrecord::receivedMessageNow(message.message_id(), messagewindow::SessionUserId(), &missing);
    QString failure = missing.why;
    if (!guard)
        return;
    if (current && messageflags::HasUnreadMark(current->message_user_properties())) {
        qelt::data::UpdateMessageUserRequest request;
        qelt::data::Message* read = request.mutable_message();
        read->set_message_id(message.message_id());
        read->set_message_user_message_id(message.message_id());
        read->set_message_user_user_id(messagewindow::SessionUserId());
        read->set_message_user_properties(messageflags::MarkedRead(current->message_user_properties()));
        // A box of another window runs an event loop in which this one may go. A mark the gateway
        // held is judged when its reply comes (noteMarkReadReply); one that could not be sent is
        // not known to be done.
        const RequestLedger::Sent sent = requests().sendAndWait(common::opcode::UpdateMessageUser,
            common::tag::Plain, request, utils::ShownText(message.message_subject()));
        if (sent.verdict == RequestLedger::Verdict::Gone || sent.verdict == RequestLedger::Verdict::Later
            || sent.notSent == RequestLedger::NotSentReason::Unserializable)
            return;
        failure = sent.verdict == RequestLedger::Verdict::NotSent ? replyreason::noReply() : sent.why;
    }
    if (failure.isEmpty()) {
        m_mainPane->handleOpenMessage(message, messageflags::MarkedRead(current->message_user_properties()));
        return;
    }
    // The message opened; only its mark of an unread message stays. Said where it does not stop
    // the user.
    m_statusBar->showMessage(
        tr("MessageStillUnread").arg(utils::ShownText(message.message_subject()), failure));
}

void MessageBrowserView::noteMarkReadReply(const RequestLedger::Asked& asked, const QString& failure)
{
    if (!asked || requests().settle(*asked, failure))
        return;
    if (!failure.isEmpty()) {
        m_statusBar->showMessage(tr("MessageStillUnread").arg(asked->context, failure));
        return;
    }
    qelt::data::UpdateMessageUserRequest request;
    if (!request.ParseFromString(asked->payload))
        return;
    // The row loses its mark of an unread message, as when the mark was made at once.
    qelt::data::Message read = request.message();
    const int properties = read.message_user_properties();
    read.set_message_user_is_recipient(true);
    read.set_message_user_properties(properties | 1);
    m_mainPane->handleOpenMessage(read, properties);
}

void MessageBrowserView::tellListingFailed(const QString& reason)
{
    ++m_listingFailures;
    m_statusBar->showMessage(tr("MessagesNotListed") + QLatin1Char(' ') + reason);
    // The pane says that it could not be read, rather than look like an empty folder, until a
    // listing comes.
    panenotice::show(m_mainPane, Linguist::tr("ListingNotReadPane").arg(reason));
}

void MessageBrowserView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_clickTimer.timerId()) {
        AbstractBrowserView::timerEvent(event);
        return;
    }
    m_clickTimer.stop();
    m_clickedMessage.Clear();
}

bool MessageBrowserView::queryClose(CloseReason)
{
    QList<QString> subjects;
    if (!m_mainPane->isMessageModified(subjects))
        return true;
    QMessageBox box(this);
    askToSavePermissions(box, subjects);
    // A permission the server did not store stays changed in its row, and the window open with it.
    return modal::askToSaveBeforeClosing(box, true, mayStayOpen(), [this] {
        const QPointer<MessageBrowserView> guard(this);
        saveModifiedMessages();
        return guard && !m_mainPane->isMessageModified();
    });
}

QString MessageBrowserView::unsavedChanges() const
{
    QList<QString> subjects;
    m_mainPane->isMessageModified(subjects);
    return QStringList(subjects).join(QStringLiteral("; "));
}

void MessageBrowserView::keepWithoutSession()
{
    // Listing, opening and changing all reach the server: the panes and every action but those
    // of the window itself are off; the rows, the user's boxes and the message shown stay.
    for (QAction* action : {m_newMessageFolderAction, m_newMessageAction, m_saveAction, m_saveAllAction,
             m_editMessageFolderAction, m_editMessageAction, m_deleteMessageFolderAction,
             m_deleteMessageAction, m_searchMessagesAction, m_refreshAction, m_optionsAction})
        action->setEnabled(false);
    m_sidePane->setEnabled(false);
    m_mainPane->setEnabled(false);
    AbstractBrowserView::keepWithoutSession();
}
