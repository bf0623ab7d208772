#include "messagebrowserview.h"

#include "createmessagedialog.h"
#include "messagebrowseroptionsdialog.h"
#include "messageeditormanager.h"
#include "messagereadermanager.h"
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
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/settings.h"
#include "gui/utils.h"
#include "gui/editor/textdocument.h"
#include "gui/editor/textreader.h"
#include "gui/waitcursor.h"
#include "gui/window/directexchange.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertmessagefolderreply3.pb.h"
#include "insertmessagefolderrequest3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagefolderrequest3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "sqlstate.h"
#include "updatemessagefolderrequest3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserrequest3.pb.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QSplitter>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVariant>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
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
    // for the second click that opens the shown message.
    connect(m_mainPane, &QTreeWidget::itemDoubleClicked, this, &MessageBrowserView::messageItemDoubleClicked);
    connect(m_mainPane, &QTreeWidget::itemDoubleClicked, this,
        &MessageBrowserView::messageItemClickedUpdateActions);
    connect(m_mainPane, &QTreeWidget::itemChanged, this, &MessageBrowserView::messageItemChanged);
    connect(m_mainPane, &MessageBrowserMainPaneTreeWidget::resetMessageViewerPane, this,
        &MessageBrowserView::resetMessageViewerPane);
    // The viewer pane shows a message only once its row is clicked: a page still being read for
    // another shows nothing.
    connect(m_mainPane, &QTreeWidget::itemSelectionChanged, this, &MessageBrowserView::clearViewerPane);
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
    // The table offers what writes; the gate alone enables it.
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

// Loading.

struct MessageBrowserView::Listing
{
    int number = 0; // of the load: only the window's latest is applied
    int mode = 0; // the mode the load ends in
    // The answers of the listings, in the order they were asked; each is applied once those
    // before it were.
    std::vector<std::optional<Answer>> answers;
    std::size_t applied = 0;
    // A listing failed: said once, and the pane keeps saying it over the rows of the others.
    bool failed = false;
};

std::shared_ptr<MessageBrowserView::Listing> MessageBrowserView::startListing(int mode)
{
    const auto listing = std::make_shared<Listing>();
    listing->number = ++m_listings;
    listing->mode = mode;
    // The names of the rows are read once every listing of the load is shown.
    m_mainPane->holdRecipients();
    return listing;
}

void MessageBrowserView::list(const std::shared_ptr<Listing>& listing, common::Opcode opcode,
    const google::protobuf::MessageLite& request)
{
    const std::size_t index = listing->answers.size();
    listing->answers.emplace_back();
    requests()
        .send(opcode, common::tag::Plain, request)
        .then(this, [this, listing, index](const Answer& answer) {
            listing->answers[index] = answer;
            applyListings(listing);
        });
}

void MessageBrowserView::applyListings(const std::shared_ptr<Listing>& listing)
{
    // A load started since has emptied the panes: this one shows nothing.
    if (listing->number != m_listings)
        return;
    while (listing->applied < listing->answers.size() && listing->answers[listing->applied])
        applyListing(*listing, *listing->answers[listing->applied++]);
    if (listing->applied < listing->answers.size())
        return;
    // The last listing is in: the names of the rows in view are read now, inside this action.
    finishListLoad();
    m_mainPane->releaseRecipients();
    setMode(listing->mode);
}

void MessageBrowserView::applyListing(Listing& listing, const Answer& answer)
{
    // A listing is judged by the whole answer: one refused or failed is told, never taken as
    // empty.
    if (!answer.done()) {
        if (!listing.failed)
            tellListingFailed(answer.whyNotDone());
        listing.failed = true;
        return;
    }
    if (!listing.failed)
        panenotice::clear(m_mainPane);
    utils::WaitCursor waitCursor(true);
    switch (answer.request.majorOpcode) {
    case common::opcode::SelectMessageFolder:
        directexchange::forEachListed<qelt::data::SelectMessageFolderReply>(
            answer,
            [](const qelt::data::SelectMessageFolderReply& reply) -> const auto& { return reply.message_folder(); },
            messagewindow::MessageFolderIdOf, "MessageBrowserView: message folders",
            [this](const qelt::data::MessageFolder& folder) { emit addMessageFolderItem(folder); });
        break;
    case common::opcode::SelectMessage: {
        const MessageBrowserMainPaneTreeWidget::Batch batch(*m_mainPane);
        directexchange::forEachListed<qelt::data::SelectMessageReply>(
            answer, [](const qelt::data::SelectMessageReply& reply) -> const auto& { return reply.message(); },
            messagewindow::MessageIdOf, "MessageBrowserView: messages",
            [this](const qelt::data::Message& message) { emit addMessageItem(message); });
        viewPermissionsToggled(m_viewPermissionsAction->isChecked());
        break;
    }
    case common::opcode::SelectMessageUser: {
        const MessageBrowserMainPaneTreeWidget::Batch batch(*m_mainPane);
        directexchange::forEachListed<qelt::data::SelectMessageUserReply>(
            answer, [](const qelt::data::SelectMessageUserReply& reply) -> const auto& { return reply.message(); },
            messagewindow::MessageIdOf, "MessageBrowserView: received messages",
            [this](const qelt::data::Message& message) { emit addMessageItem(message); });
        break;
    }
    default:
        break;
    }
}

void MessageBrowserView::selectMessages(
    const std::shared_ptr<Listing>& listing, int messageFolderId, bool restrictToFolder)
{
    qelt::data::SelectMessageRequest own;
    own.set_message_user_id(messagewindow::SessionUserId());
    if (restrictToFolder)
        own.set_message_folder_id(messageFolderId);
    list(listing, common::opcode::SelectMessage, own);

    qelt::data::SelectMessageUserRequest received;
    received.set_message_user_user_id(messagewindow::SessionUserId());
    if (restrictToFolder)
        received.set_message_user_message_folder_id(messageFolderId);
    list(listing, common::opcode::SelectMessageUser, received);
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
    saveAllMessages();
    const int root = rootFolderId();
    emit resetSidePane();
    emit resetMainPane(root);
    emit resetMessageViewerPane();
    m_listsEveryMessage = activationMode != MessageBrowserOptionsDialog::ShowMessagesNotAssignedToFolders;

    // The folders and both lists of messages go together, and are shown in this order.
    const std::shared_ptr<Listing> listing = startListing(modeMessagesSelected);
    qelt::data::SelectMessageFolderRequest folders;
    folders.set_message_folder_user_id(messagewindow::SessionUserId());
    folders.set_message_folder_parent_id(root);
    list(listing, common::opcode::SelectMessageFolder, folders);
    selectMessages(listing, root, !m_listsEveryMessage);
}

void MessageBrowserView::messageFolderItemSelected(const qelt::data::MessageFolder& messageFolder)
{
    saveAllMessages();
    m_listsEveryMessage = false;
    emit resetMainPane(messageFolder.message_folder_id());
    emit resetMessageViewerPane();
    selectMessages(startListing(modeMessageFolderSelected), messageFolder.message_folder_id(), true);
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

// Writes. Each continuation tells what was not done, with the text its request was sent with;
// what was done reaches every browser as news (recordChanged, recordGone).

void MessageBrowserView::notDone(const Answer& answer, const GoneRecord& record)
{
    tellIfNotDone(answer);
    // A write refused because its record is gone: another session deleted it, and the whole
    // client learns it as after a delete here (its row goes).
    if (answer.judged.recordGone)
        announceGone(record);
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
        .send(common::opcode::InsertMessageFolder, common::tag::Plain, request,
            tr("MessageFolderNotCreatedWarning"), newFolderReadBack())
        .then(this, [this](const Answer& answer) {
            // Only an insert that answers with the new id made a folder: a reply that lacks it
            // could not be used.
            const auto* inserted = answer.reply<qelt::data::InsertMessageFolderReply>();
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
        .send(common::opcode::UpdateMessageFolder, common::tag::Plain, request,
            tr("MessageFolderNotRenamedWarning"), folderReadBack(folderId, true))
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
        .send(common::opcode::DeleteMessageFolder, common::tag::Plain, request,
            tr("MessageFolderNotDeletedWarning"), folderReadBack(folderId, false))
        .then(this, [this, folderId](const Answer& answer) {
            // What the user asked for is so when the folder is gone already.
            if (answer.judged.recordGone)
                announceGone(GoneRecord::messageFolder(folderId));
            else if (answer.judged.state == common::sqlstate::ForeignKeyViolation)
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
        .send(common::opcode::InsertMessage, common::tag::Plain, request, tr("MessageNotCreatedWarning"),
            newMessageReadBack(messageFolderId))
        .then(this, [this](const Answer& answer) {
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
            MessageEditorManager::openOrRaise(messagewindow::CreatedMessage(answer, messageId), true);
        });
}

void MessageBrowserView::editMessage(const qelt::data::Message& message)
{
    // The message opens as the list holds it: the window that shows it reads what the row does
    // not hold, and learns then that it is gone, if another session deleted it.
    if (!messageflags::Received(message)) {
        MessageEditorManager::openOrRaise(message);
        return;
    }
    // A message opened with the page the viewer pane shows brings whom it went to as well: the
    // reader needs them for Reply to All, and need not read them again.
    std::optional<MessageAddressees> addressees;
    if (m_page && m_page->message().message_id() == message.message_id() && m_page->whyNotRead().isEmpty()
        && message.has_message_chain_cache())
        addressees = m_page->addressees();
    MessageReaderManager::openOrRaise(message, addressees);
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
            .send(common::opcode::UpdateMessageUser, common::tag::MoveMessage, request,
                tr("MessageNotMovedWarning"), movedReadBack(messageId, true))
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
            .send(common::opcode::UpdateMessage, common::tag::MoveMessage, request,
                tr("MessageNotMovedWarning"), movedReadBack(messageId, false))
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
    const auto deleted = [this, record](const Answer& answer) {
        // What the user asked for is so when the message is gone already; one that others
        // answered stays.
        const int state = record.kind == GoneRecord::Kind::ReceivedMessage
            ? messagewindow::RefusalDiagnostic<qelt::data::DeleteMessageUserReply>(answer).sqlc()
            : messagewindow::RefusalDiagnostic<qelt::data::DeleteMessageReply>(answer).sqlc();
        if (answer.judged.recordGone)
            announceGone(record);
        else if (state == common::sqlstate::ForeignKeyViolation)
            showInformation(QT_TR_NOOP("CannotDeleteReferencedMessage"));
        else
            tellIfNotDone(answer);
    };
    if (record.kind == GoneRecord::Kind::ReceivedMessage) {
        qelt::data::DeleteMessageUserRequest request;
        request.set_message_user_user_id(self);
        request.set_message_user_message_id(message.message_id());
        requests()
            .send(common::opcode::DeleteMessageUser, common::tag::Plain, request,
                tr("MessageNotDeletedWarning"), messageReadBack(message.message_id(), true))
            .then(this, deleted);
    } else {
        qelt::data::DeleteMessageRequest request;
        request.set_message_id(message.message_id());
        request.set_message_subject(message.message_subject());
        requests()
            .send(common::opcode::DeleteMessage, common::tag::Plain, request, tr("MessageNotDeletedWarning"),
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
    savePermissions(edited, stored, {});
}

void MessageBrowserView::savePermissions(
    const qelt::data::Message& edited, const qelt::data::Message& stored, std::function<void(bool)> saved)
{
    // The message's id and its permission word alone: the subject, body and recipients of the
    // row are the listing's, and a save made since in an editor must stay. The word is read as the
    // server holds it now and only the boxes the user toggled change in it, so that a permission
    // another session granted or revoked since the listing stays as it left it. A message that
    // cannot be read is not written.
    const int messageId = edited.message_id();
    const int listed = stored.message_security_descriptor().permissions();
    const int toggled = edited.message_security_descriptor().permissions();
    m_savingMessages.insert(messageId);
    storedrecord::message(messageId).then(
        this, [this, messageId, listed, toggled, saved](const storedrecord::Stored<qelt::data::Message>& current) {
            if (!current.record) {
                serverreply::ShowRefusal(this, tr("MessagePermissionsNotSavedWarning"), current.missing.why);
                // A message gone from the store leaves every window of the client, this row too.
                if (current.missing.gone)
                    announceGone(GoneRecord::message(messageId));
                if (saved)
                    saved(false);
                permissionsSaveEnded(messageId);
                return;
            }
            qelt::data::UpdateMessageRequest request;
            qelt::data::Message* change = request.mutable_message();
            change->set_message_id(messageId);
            change->mutable_message_security_descriptor()->set_permissions(recordchanges::overWord(
                current.record->message_security_descriptor().permissions(), listed, toggled));
            requests()
                .send(common::opcode::UpdateMessage, common::tag::Plain, request,
                    tr("MessagePermissionsNotSavedWarning"), permissionsReadBack(*change))
                .then(this, [this, messageId, saved, sent = *change](const Answer& answer) {
                    notDone(answer, GoneRecord::message(messageId));
                    // The row shows what the save stored before the other windows hear of it;
                    // what another session changed in the message is read after.
                    if (answer.done()) {
                        showChangedMessage(sent);
                        showStored(messageId, false);
                    }
                    if (saved)
                        saved(answer.done());
                    permissionsSaveEnded(messageId);
                });
        });
}

bool MessageBrowserView::closesOnceAnswered() const
{
    return (m_closeWhenSaved || m_closeOnceSaved) && !m_savingMessages.empty();
}

void MessageBrowserView::permissionsSaveEnded(int messageId)
{
    if (const auto found = m_savingMessages.find(messageId); found != m_savingMessages.end())
        m_savingMessages.erase(found);
    if (!m_closeWhenSaved || !m_savingMessages.empty())
        return;
    m_closeWhenSaved = false;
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
    const std::vector<std::pair<qelt::data::Message, qelt::data::Message>> modified = modifiedMessages();
    // The saves go together; `saved` learns once the last has landed.
    struct Saving
    {
        std::size_t waiting = 0;
        bool all = true;
    };
    const auto saving = std::make_shared<Saving>();
    saving->waiting = modified.size();
    if (modified.empty() && saved)
        QMetaObject::invokeMethod(this, [saved] { saved(true); }, Qt::QueuedConnection);
    for (const auto& [edited, stored] : modified) {
        savePermissions(edited, stored, [saving, saved](bool done) {
            saving->all = saving->all && done;
            if (--saving->waiting == 0 && saved)
                saved(saving->all);
        });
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

void MessageBrowserView::messageItemDoubleClicked(QTreeWidgetItem* treeWidgetItem, int column)
{
    // The first click of the gesture was the second click on the shown message and opened it:
    // one double-click opens it once.
    if (std::exchange(m_clickOpened, false)) {
        setMode(modeMessageSelected);
        return;
    }
    messageItemClicked(treeWidgetItem, column);
}

void MessageBrowserView::messageItemClicked(QTreeWidgetItem* treeWidgetItem, int)
{
    m_clickOpened = false;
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
    m_clickedMessage = *edited;
    m_textReader->clear();
    showPage(m_clickedMessage);
    m_clickTimer.start(ClickInterval, Qt::CoarseTimer, this);
    setMode(modeMessageSelected);
}

void MessageBrowserView::clearViewerPane()
{
    ++m_pageReads;
    m_page.reset();
    m_textReader->clear();
}

void MessageBrowserView::showPage(const qelt::data::Message& message)
{
    const int read = ++m_pageReads;
    m_page.reset();
    MessagePage::read(message, MessagePage::Parts::Whole).then(this, [this, read](const MessagePage& page) {
        // Another message was clicked meanwhile, or the selection moved off this one.
        if (read != m_pageReads)
            return;
        m_page = page;
        const QPair<QString, QString> chain = page.render(false, false, false, false);
        m_textReader->clear();
        m_textReader->setHtml(chain.first);
        if (!page.whyNotRead().isEmpty())
            m_statusBar->showMessage(messagewindow::PageNotReadText(page.whyNotRead()));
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
        .send(common::opcode::UpdateMessageUser, common::tag::Plain, request, subject,
            messageReadBack(message.message_id(), true))
        .then(this, [this, subject](const Answer& answer) {
            if (!answer.done())
                m_statusBar->showMessage(tr("MessageStillUnread").arg(subject, answer.whyNotDone()));
        });
}

void MessageBrowserView::tellListingFailed(const QString& reason)
{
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
    // Every change is in a save on its way (Save, or the Save chosen here before): its answer
    // closes the window, or says why not and keeps the change. A close that cannot be refused
    // does not wait.
    const auto modified = modifiedMessages();
    const bool allSaving = !modified.empty()
        && std::all_of(modified.begin(), modified.end(),
            [this](const auto& row) { return m_savingMessages.count(row.first.message_id()) > 0; });
    if (allSaving && mayStayOpen()) {
        m_closeWhenSaved = true;
        return false;
    }
    m_closeWhenSaved = false;
    QMessageBox box(this);
    askToSavePermissions(box, subjects);
    // Save closes the window once the server stored every permission; one it did not store stays
    // changed in its row, and the window open with it.
    return modal::askToSaveBeforeClosing(box, true, mayStayOpen(), [this] {
        m_closeOnceSaved = true;
        saveModifiedMessages([this](bool saved) {
            m_closeOnceSaved = false;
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

void MessageBrowserView::keepWithoutSession()
{
    // Listing, opening and changing all reach the server: the panes and every action but those
    // of the window itself are off (the gate has turned off those that write); the rows, the
    // user's boxes and the message shown stay.
    for (QAction* action : {m_searchMessagesAction, m_refreshAction, m_optionsAction})
        action->setEnabled(false);
    m_sidePane->setEnabled(false);
    m_mainPane->setEnabled(false);
    AbstractBrowserView::keepWithoutSession();
}
