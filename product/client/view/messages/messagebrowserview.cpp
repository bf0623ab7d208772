// The message browser window: its actions, menus and modes, the panes' clicks and the message
// shown, marking read, and closing. Its listing is in messagebrowserview_listing.cpp, the
// commands that write in messagebrowserview_commands.cpp, and what it learns of records in
// messagebrowserview_replies.cpp.

#include "messagebrowserview.h"

#include "messagebrowserview_p.h"
#include "messagewindow_p.h"

#include "client/view/storedrecord_p.h"
#include "core/proxy/messageflags.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/settings.h"
#include "gui/utils.h"
#include "gui/editor/textdocument.h"
#include "gui/editor/textreader.h"
#include "gui/window/accessibility.h"
#include "gui/window/focusedrow.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include "opcode.h"
#include "tag.h"
#include "updatemessageuserrequest3.pb.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace messagebrowser;

namespace messagebrowser {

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

} // namespace messagebrowser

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
    // A child, named, so that whoever drives the window (its tests) can see whether the keys'
    // rest is still to come.
    m_keySettle.setParent(this);
    m_keySettle.setObjectName(QStringLiteral("KeySettle"));
    m_keySettle.setSingleShot(true);
    m_keySettle.setInterval(KeySettleInterval);
    connect(&m_keySettle, &QTimer::timeout, this, &MessageBrowserView::showCurrentRow);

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
    initializeWrites();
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
    accessibility::setListKey(m_deleteMessageAction, m_mainPane, QKeySequence::Delete);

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
    connect(this, &MessageBrowserView::resetMessageViewerPane, this, &MessageBrowserView::clearViewerPane);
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
    // for the second click that opens the shown message; Enter opens the row the same way.
    connect(m_mainPane, &QTreeWidget::itemActivated, this, &MessageBrowserView::messageItemActivated);
    connect(
        m_mainPane, &QTreeWidget::itemActivated, this, &MessageBrowserView::messageItemClickedUpdateActions);
    // A key ends the gesture of two clicks: the next click on the shown message is a first one.
    connect(m_mainPane, &MessageBrowserMainPaneTreeWidget::keyPressed, this, [this] {
        m_clickTimer.stop();
        m_clickOpened = false;
    });
    connect(m_mainPane, &MessageBrowserMainPaneTreeWidget::rowReachedByKeys, this,
        &MessageBrowserView::messageRowReachedByKeys);
    // The row the focus comes to, chosen for it, is shown as a row the keys moved to.
    connect(
        m_mainPane->focusedRow(), &FocusedRow::rowChosen, this, &MessageBrowserView::messageRowReachedByKeys);
    connect(m_mainPane, &QTreeWidget::itemChanged, this, &MessageBrowserView::messageItemChanged);
    connect(m_mainPane, &MessageBrowserMainPaneTreeWidget::resetMessageViewerPane, this,
        &MessageBrowserView::resetMessageViewerPane);
    // The viewer pane shows a message only once its row is clicked or the keys rest on it: a page
    // still being read for another shows nothing.
    connect(m_mainPane, &QTreeWidget::itemSelectionChanged, this, &MessageBrowserView::clearViewerPane);
    connect(m_mainPane, &MessageBrowserMainPaneTreeWidget::recipientsNotRead, this,
        &MessageBrowserView::tellNamesNotRead);
    connect(m_mainPane, &MessageBrowserMainPaneTreeWidget::recipientsRead, this, &MessageBrowserView::namesRead);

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

void MessageBrowserView::initializeWrites()
{
    // The actions that write are offered by the mode table (WriteGate::OfferedProperty) while the
    // window may write and, for those that act on one, a message or a folder is there to act on.
    // The message acted on is the one whose row, or one of whose permission rows, is current.
    const auto messageCurrent = [this] {
        const QTreeWidgetItem* row = m_mainPane->getTopLevelItem(m_mainPane->currentItem());
        return row
            && row->data(0, MessageBrowserMainPaneTreeWidget::EditedMessageRole)
                   .canConvert<qelt::data::Message>();
    };
    const auto folderSelected = [this] {
        const QTreeWidgetItem* item = m_sidePane->getSelectedTreeWidgetItem();
        return item && item->type() == MessageFolderItemType;
    };
    writes().addOffered(m_newMessageFolderAction);
    writes().addOffered(m_newMessageAction);
    writes().addOffered(m_saveAction, messageCurrent);
    writes().addOffered(m_saveAllAction);
    writes().addOffered(m_editMessageFolderAction, folderSelected);
    writes().addOffered(m_deleteMessageFolderAction, folderSelected);
    writes().addOffered(m_editMessageAction, messageCurrent);
    writes().addOffered(m_deleteMessageAction, messageCurrent);
    // The gate goes first as the window is taken down: it is the context of what updates it.
    WriteGate* gate = &writes();
    for (QTreeWidget* pane : {static_cast<QTreeWidget*>(m_mainPane), static_cast<QTreeWidget*>(m_sidePane)}) {
        connect(pane, &QTreeWidget::currentItemChanged, gate, &WriteGate::update);
        connect(pane, &QTreeWidget::itemSelectionChanged, gate, &WriteGate::update);
        connect(pane->model(), &QAbstractItemModel::rowsInserted, gate, &WriteGate::update);
        connect(pane->model(), &QAbstractItemModel::rowsRemoved, gate, &WriteGate::update);
        connect(pane->model(), &QAbstractItemModel::modelReset, gate, &WriteGate::update);
    }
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
        {modeMessageSelected, m_editMessageFolderAction, false},
        {modeMessagesSaved, m_saveAction, false},
        {modeMessagesSaved, m_saveAllAction, false},
        {modeMessagesSelected, m_newMessageAction, true},
        {modeMessagesSelected, m_newMessageFolderAction, true},
        {modeMessagesSelected, m_searchMessagesAction, true},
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
    };
    // The table offers what writes; the gate alone enables it. Refresh, like Options, is in no
    // mode: the lists can be read again whatever was selected or refused, as long as the session
    // lasts (keepWithoutSession).
    for (const Setting& setting : settings) {
        const bool writes = setting.action->property(WriteGate::OfferedProperty).isValid();
        registerProp(setting.mode, Mode::Entering, setting.action,
            writes ? WriteGate::OfferedProperty : "enabled", setting.enabled);
    }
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

void MessageBrowserView::messageItemActivated(QTreeWidgetItem* treeWidgetItem, int column)
{
    m_keySettle.stop();
    // The first click of the gesture was the second click on the shown message and opened it:
    // one double-click opens it once.
    if (std::exchange(m_clickOpened, false)) {
        setMode(modeMessageSelected);
        return;
    }
    QTreeWidgetItem* row = m_mainPane->getTopLevelItem(treeWidgetItem);
    // A permission row opens nothing: it counts as a click on it.
    if (!row || treeWidgetItem != row) {
        messageItemClicked(treeWidgetItem, column);
        return;
    }
    emit updateMessageItem(row, 0);
    const std::optional<qelt::data::Message> edited = getMessage(row);
    if (!edited)
        return;
    // Opened before the keys rested on it, or the timer of a click ran out: the message is shown
    // as it opens.
    if (edited->message_id() != m_clickedMessage.message_id())
        showMessage(*edited);
    const qelt::data::Message opened = m_clickedMessage;
    editMessage(opened);
    setMode(modeMessageSelected);
}

void MessageBrowserView::messageItemClicked(QTreeWidgetItem* treeWidgetItem, int)
{
    m_clickOpened = false;
    m_keySettle.stop();
    QTreeWidgetItem* row = m_mainPane->getTopLevelItem(treeWidgetItem);
    if (!row)
        return;
    emit updateMessageItem(row, 0);
    const std::optional<qelt::data::Message> edited = getMessage(row);
    if (!edited)
        return;

    if (edited->message_id() == m_clickedMessage.message_id() && m_clickTimer.isActive()) {
        // The second click on the shown message opens it; a click on one of its permissions does not.
        if (treeWidgetItem == row) {
            const qelt::data::Message clicked = m_clickedMessage;
            m_clickOpened = true;
            editMessage(clicked);
        }
        setMode(modeMessageSelected);
        return;
    }

    m_clickTimer.stop();
    showMessage(*edited);
    m_clickTimer.start(ClickInterval, Qt::CoarseTimer, this);
    setMode(modeMessageSelected);
}

void MessageBrowserView::messageRowReachedByKeys()
{
    QTreeWidgetItem* row = m_mainPane->getTopLevelItem(m_mainPane->currentItem());
    if (!row || !getMessage(row)) {
        m_keySettle.stop();
        return;
    }
    emit updateMessageItem(row, 0);
    setMode(modeMessageSelected);
    enterModifiedMode(row);
    m_keySettle.start();
}

void MessageBrowserView::showCurrentRow()
{
    const std::optional<qelt::data::Message> edited
        = getMessage(m_mainPane->getTopLevelItem(m_mainPane->currentItem()));
    // A key that stayed on the shown message (End on the last row) reads it no second time.
    if (!edited || (m_page && m_page->message().message_id() == edited->message_id()))
        return;
    showMessage(*edited);
}

void MessageBrowserView::showMessage(const qelt::data::Message& message)
{
    m_clickedMessage = message;
    m_textReader->clear();
    showPage(m_clickedMessage);
}

void MessageBrowserView::clearViewerPane()
{
    // The list changed under the keys: only a key that moves on shows a row again.
    m_keySettle.stop();
    ++m_pageReads;
    m_page.reset();
    m_textReader->clear();
}

void MessageBrowserView::showPage(const qelt::data::Message& message)
{
    const int read = ++m_pageReads;
    m_page.reset();
    MessagePage::read(this, message, MessagePage::Parts::Whole, [this, read](const MessagePage& page) {
        // Another message was clicked meanwhile, or the selection moved off this one.
        if (read != m_pageReads)
            return;
        m_page = page;
        const QPair<QString, QString> chain = page.render(false, false, false, false);
        m_textReader->clear();
        m_textReader->setHtml(chain.first);
        takeBackFailure(m_pageFailure);
        // The user's Cancel was told by the page's job.
        if (!page.cancelled() && !page.whyNotRead().isEmpty())
            tellFailure(m_pageFailure, messagewindow::PageNotReadText(page.whyNotRead()));
        // The page travels with the message that a click opens, so the window need not read it.
        if (m_clickedMessage.message_id() != page.message().message_id())
            return;
        if (messageflags::Received(m_clickedMessage))
            m_clickedMessage.set_message_chain_cache(chain.first.toStdString());
        else
            m_clickedMessage.set_message_parent_chain_cache(chain.second.toStdString());
    });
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
    // The message being edited is the one Save and its key act on: a box ticked with the mouse,
    // which leaves the current row where it was (on another message, or on none), makes its row
    // current.
    if (m_mainPane->getTopLevelItem(m_mainPane->currentItem()) != row)
        m_mainPane->setCurrentItem(treeWidgetItem, column);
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

void MessageBrowserView::markOpenedRead(const qelt::data::Message& message)
{
    if (!messageflags::Unread(message))
        return;
    // The unread mark is one bit of the copy's properties word: only that bit is cleared, in the
    // word as the server holds it now, which another session may have changed since the listing.
    // The reader is open by now: the read and the mark come after what the user asked for,
    // outside his action, so that no waiting dialog brings this window over the reader.
    const ExchangeFlight::FollowUpScope followUp;
    storedrecord::receivedMessage(message.message_id(), messagewindow::SessionUserId())
        .then(this, [this, message](const storedrecord::Stored<qelt::data::Message>& current) {
            // A Cancel of the open ends the mark as well, the read's action being a follow-up of
            // the open: the message stays unread, as before the open.
            if (current.action.cancelled()) {
                tellCancelled();
                return;
            }
            if (!current.record) {
                m_statusBar->showMessage(tr("MessageStillUnread")
                                             .arg(utils::ShownText(message.message_subject()), current.missing.why));
                return;
            }
            markRead(message, current.record->message_user_properties());
        });
}

void MessageBrowserView::markRead(const qelt::data::Message& message, int properties)
{
    if (!messageflags::HasUnreadMark(properties))
        return;
    qelt::data::UpdateMessageUserRequest request;
    qelt::data::Message* read = request.mutable_message();
    read->set_message_id(message.message_id());
    read->set_message_user_message_id(message.message_id());
    read->set_message_user_user_id(messagewindow::SessionUserId());
    read->set_message_user_properties(messageflags::MarkedRead(properties));
    const QString subject = utils::ShownText(message.message_subject());
    // The message opened; only its mark of an unread message stays when the server did not clear
    // it. Said where it does not stop the user; every browser shows the mark gone from the news.
    requests()
        .send(common::tag::Plain, request, subject, messageReadBack(message.message_id(), true))
        .then(this, [this, subject](const Answer& answer) {
            if (!answer.done())
                m_statusBar->showMessage(tr("MessageStillUnread").arg(subject, answer.whyNotDone()));
        });
}

void MessageBrowserView::tellFailure(QString& shown, const QString& text)
{
    m_statusBar->showMessage(text);
    shown = text;
}

void MessageBrowserView::takeBackFailure(QString& shown)
{
    // Only what the last failure of that kind said goes, and only while it still shows.
    if (!shown.isEmpty() && m_statusBar->currentMessage() == shown)
        m_statusBar->clearMessage();
    shown.clear();
}

void MessageBrowserView::tellListingFailed(const QString& text)
{
    tellFailure(m_listingFailure, text);
}

void MessageBrowserView::tellNamesNotRead(const QString& reason)
{
    // The messages were listed: only the names of the rows marked are missing. A load that could
    // not be read stays said: the rows say their own.
    if (!panenotice::text(m_mainPane).isEmpty()
        || (!m_listingFailure.isEmpty() && m_statusBar->currentMessage() == m_listingFailure))
        return;
    tellFailure(m_namesFailure, tr("RecipientNamesNotRead").arg(reason));
}

void MessageBrowserView::namesRead()
{
    takeBackFailure(m_namesFailure);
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
    // Every change is in a save on its way (Save, or the Save chosen here before): its answer
    // closes the window, or says why not and keeps the change. A close that cannot be refused
    // does not wait.
    const auto modified = modifiedMessages();
    const bool allSaving = !modified.empty()
        && std::all_of(modified.begin(), modified.end(),
            [this](const auto& row) { return m_savingMessages.count(row.first.message_id()) > 0; });
    if (allSaving && mayStayOpen()) {
        closeOnceSaved(CloseOnceSaved::Saving);
        return false;
    }
    if (closingOnceSaved() == CloseOnceSaved::Saving)
        closeOnceSaved(CloseOnceSaved::No);
    QMessageBox box(this);
    askToSavePermissions(box, subjects);
    // Save closes the window once the server stored every permission; one it did not store stays
    // changed in its row, and the window open with it.
    return modal::askToSaveBeforeClosing(box, true, mayStayOpen(), [this] {
        closeOnceSaved(CloseOnceSaved::Asked);
        saveModifiedMessages([this](bool saved) {
            if (closingOnceSaved() == CloseOnceSaved::Asked)
                closeOnceSaved(CloseOnceSaved::No);
            if (saved && !m_mainPane->isMessageModified())
                close();
        });
        return false;
    });
}

QString MessageBrowserView::unsavedChanges() const
{
    QList<QString> subjects;
    m_mainPane->isMessageModified(subjects);
    return QStringList(subjects).join(QStringLiteral("; "));
}

bool MessageBrowserView::closeAsksFirst() const
{
    return m_mainPane->isMessageModified() || AbstractBrowserView::closeAsksFirst();
}

void MessageBrowserView::keepWithoutSession()
{
    // Listing, opening and changing all reach the server: the panes and every action but those
    // of the window itself are off (the gate has turned off those that write); the rows, the
    // user's boxes and the message shown stay.
    for (QAction* action : {m_searchMessagesAction, m_refreshAction, m_optionsAction})
        action->setEnabled(false);
    m_keySettle.stop();
    m_sidePane->setEnabled(false);
    m_mainPane->setEnabled(false);
    AbstractBrowserView::keepWithoutSession();
}
