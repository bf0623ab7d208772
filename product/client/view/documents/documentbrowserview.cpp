// The browser window itself: its actions, menus and panes and the enabling rules. The answers
// and news are in documentbrowserview_replies.cpp, the commands in
// documentbrowserview_commands.cpp.

#include "documentbrowserview.h"

#include "documentbrowserview_p.h"
#include "sessionduration.h"

#include "client/view/serverreply_p.h"
#include "core/proxy/folderkeyreader.h"
#include "gui/itemdata.h"
#include "gui/linguist.h"
#include "gui/settings.h"
#include "gui/window/accessibility.h"
#include "gui/window/panenotice.h"
#include "network/messagedispatcher.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>

using namespace documentbrowser;

namespace {

namespace op = common::opcode;
namespace tag = common::tag;

// The one major event code this window listens to: receiveEvent passes such events on to the
// session duration and drops the others.
constexpr common::Evcode ClockTick = -3;

const QSize DefaultSize(640, 480);
const QPoint DefaultPosition(64, 48);

} // namespace

// Members are initialized in the order the class declares them, so m_newMenu has to stay declared
// ahead of the two actions that are put into it.
DocumentBrowserView::DocumentBrowserView(QWidget* parent)
    : AbstractBrowserView<MainPaneListWidget, SidePaneListWidget>(parent)
    , m_newMenu(m_fileMenu->addMenu(Linguist::tr("New")))
    , m_newFolderAction(addAction(this, m_newMenu, icon("folder_add.png"), tr("NewFolder"), QString()))
    , m_newDocumentAction(addAction(
          this, m_newMenu, icon("document_empty_add.png"), tr("NewDocument"), QKeySequence::New, QString()))
    , m_openItemAction(addAction(this, m_fileMenu, tr("OpenItem"), QString()))
    , m_closeAction(addAction(this, m_fileMenu, Linguist::tr("Close"), QKeySequence::Close, QString()))
    , m_copyItemAction(addAction(this, m_editMenu, icon("copy.png"), tr("CopyItem"), QString()))
    , m_pasteItemAction(addAction(this, m_editMenu, icon("clipboard_paste.png"), tr("PasteItem"), QString()))
    , m_deleteItemAction(
          addAction(this, m_editMenu, icon("folder_document_delete.png"), tr("DeleteItem"), QString()))
    , m_renameItemAction(addAction(this, m_editMenu, icon("text_field.png"), tr("RenameItem"), QString()))
    , m_redescribeItemAction(
          addAction(this, m_editMenu, icon("tool_tip.png"), tr("RedescribeItem"), QString()))
    , m_openItemKeyringAction(addAction(this, m_editMenu, icon("keys.png"), tr("OpenItemKeyring"), QString()))
    , m_folderDocumentSearchAction(addAction(this, m_editMenu, icon("magnifying_glass.png"),
          tr("FolderDocumentSearchItem"), QKeySequence::Find, QString()))
    , m_aboutAction(addAction(this, m_helpMenu, Linguist::tr("AboutQELT"), QString()))
    , m_sessionDuration(std::make_unique<SessionDuration>(this))
{
    // The object names are fixed literals, not translated texts, so findChild finds an action
    // under the same name in every language. A new action needs a row here to get its name.
    const struct
    {
        QAction* action;
        const char* name;
    } names[] = {
        {m_newFolderAction, "NewFolder"},
        {m_newDocumentAction, "NewDocument"},
        {m_openItemAction, "OpenItem"},
        {m_closeAction, "Close"},
        {m_copyItemAction, "CopyItem"},
        {m_pasteItemAction, "PasteItem"},
        {m_deleteItemAction, "DeleteItem"},
        {m_renameItemAction, "RenameItem"},
        {m_redescribeItemAction, "RedescribeItem"},
        {m_openItemKeyringAction, "OpenItemKeyring"},
        {m_folderDocumentSearchAction, "FolderDocumentSearchItem"},
        {m_aboutAction, "AboutQELT"},
    };
    for (const auto& entry : names)
        entry.action->setObjectName(QLatin1String(entry.name));

    connect(m_newFolderAction, &QAction::triggered, this, &DocumentBrowserView::newFolder);
    connect(m_newDocumentAction, &QAction::triggered, this, &DocumentBrowserView::newDocument);
    // Commands on an item go to the main pane, which holds the selection, while New, Paste and
    // Search go to the window. qOverload<>() picks the slot without parameters, as a bare address
    // would be ambiguous; Qt drops the bool that triggered carries.
    connect(m_openItemAction, &QAction::triggered, m_mainPane, qOverload<>(&MainPaneListWidget::openItem));
    connect(m_closeAction, &QAction::triggered, this, &QWidget::close);
    connect(m_copyItemAction, &QAction::triggered, m_mainPane, qOverload<>(&MainPaneListWidget::copyItem));
    connect(m_pasteItemAction, &QAction::triggered, this, &DocumentBrowserView::pasteItem);
    connect(
        m_deleteItemAction, &QAction::triggered, m_mainPane, qOverload<>(&MainPaneListWidget::deleteItem));
    connect(
        m_renameItemAction, &QAction::triggered, m_mainPane, qOverload<>(&MainPaneListWidget::renameItem));
    connect(m_redescribeItemAction, &QAction::triggered, m_mainPane,
        qOverload<>(&MainPaneListWidget::redescribeItem));
    connect(m_openItemKeyringAction, &QAction::triggered, m_mainPane,
        qOverload<>(&MainPaneListWidget::openItemKeyring));
    connect(m_folderDocumentSearchAction, &QAction::triggered, this,
        qOverload<>(&DocumentBrowserView::folderDocumentSearch));
    connect(m_aboutAction, &QAction::triggered, this, &AbstractViewWindow::helpAbout);

    initializeWindow();
    initializeSidePane();
    initializeMainPane();
    initializeFileMenu();
    initializeEditMenu();
    initializeViewMenu();
    initializeToolsMenu();
    initializeHelpMenu();
    initializeBrowserToolBar();
    // The write rules must be registered before updateActions runs, because it ends in
    // writes().update(), which gives the write actions their first state.
    initializeWrites();
    updateActions();
}

DocumentBrowserView::~DocumentBrowserView()
{
    // Saved under the same name that initializeWindow restores from. The two have to agree, or a
    // new browser would not find the geometry the last one left.
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
    // Destroyed here by hand, while the window it was given and the other members are still whole,
    // instead of at its turn among the members.
    m_sessionDuration.reset();
}

void DocumentBrowserView::initializeWindow()
{
    setWindowCaption(tr("DocumentBrowserWindowTitle"), shown(MessageDispatcher::getServerName()), QString());
    setWindowIcon(icon("folder_document.png"));
    // The clipboard belongs to the whole application and outlives this window. Every browser is
    // told of a change, also of one made by another program, and Qt drops the connection when the
    // window is destroyed.
    connect(QApplication::clipboard(), &QClipboard::changed, this, &DocumentBrowserView::clipboardChanged);

    // These are the window's own signals, relayed to the panes. Whoever has an item to show emits
    // one and needs no access to the panes, as the manager does with addFolderKeyShortcutItem when
    // it opens a browser on a key.
    connect(this, &DocumentBrowserView::addFolderItem, m_mainPane, &MainPaneListWidget::addFolderItem);
    connect(this, &DocumentBrowserView::renameFolderItem, m_mainPane, &MainPaneListWidget::renameFolderItem);
    connect(this, &DocumentBrowserView::redescribeFolderItem, m_mainPane,
        &MainPaneListWidget::redescribeFolderItem);
    connect(this, &DocumentBrowserView::removeFolderItem, m_mainPane, &MainPaneListWidget::removeFolderItem);
    connect(this, &DocumentBrowserView::addDocumentItem, m_mainPane, &MainPaneListWidget::addDocumentItem);
    connect(
        this, &DocumentBrowserView::updateDocumentItem, m_mainPane, &MainPaneListWidget::updateDocumentItem);
    connect(
        this, &DocumentBrowserView::removeDocumentItem, m_mainPane, &MainPaneListWidget::removeDocumentItem);
    connect(this, &DocumentBrowserView::addGroupKeyItem, m_mainPane, &MainPaneListWidget::addGroupKeyItem);
    connect(this, &DocumentBrowserView::addUserItem, m_mainPane, &MainPaneListWidget::addUserItem);
    connect(this, &DocumentBrowserView::addFolderKeyItem, m_mainPane, &MainPaneListWidget::addFolderKeyItem);
    connect(
        this, &DocumentBrowserView::addDocumentKeyItem, m_mainPane, &MainPaneListWidget::addDocumentKeyItem);
    connect(this, &DocumentBrowserView::updateDocumentKeyItem, m_mainPane,
        &MainPaneListWidget::updateDocumentKeyItem);
    // Shortcut items go to the side pane; the signals connected above change the main pane.
    connect(this, &DocumentBrowserView::addFolderKeyShortcutItem, m_sidePane,
        &SidePaneListWidget::addFolderKeyShortcutItem);
    connect(this, &DocumentBrowserView::updateFolderKeyShortcutItem, m_sidePane,
        &SidePaneListWidget::updateFolderKeyShortcutItem);

    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, DefaultSize, DefaultPosition);
}

void DocumentBrowserView::initializeSidePane()
{
    using Side = SidePaneListWidget;
    using View = DocumentBrowserView;
    // Two kinds of signal leave the side pane: a selection only sets the flags behind the enabling
    // rules, while an open or a move runs a command. Folders and folder keys have shortcut slots
    // of their own, because here they are the place shown and in the main pane they are items
    // within it.
    connect(m_sidePane, &Side::folderShortcutItemSelected, this, &View::folderShortcutItemSelected);
    connect(m_sidePane, &Side::folderKeyShortcutItemSelected, this, &View::folderKeyShortcutItemSelected);
    connect(m_sidePane, &Side::groupKeyItemSelected, this, &View::groupKeyItemSelected);
    connect(m_sidePane, &Side::userItemSelected, this, &View::userItemSelected);
    connect(m_sidePane, &Side::openHomeFolder, this, &View::openHomeFolder);
    connect(m_sidePane, &Side::openHomeGroups, this, &View::openHomeGroups);
    connect(m_sidePane, &Side::openGroupKey, this, &View::openGroupKey);
    connect(m_sidePane, &Side::openFolder, this, &View::openFolder);
    connect(m_sidePane, &Side::openUser, this, &View::openUser);
    connect(m_sidePane, &Side::openFolderKey, this, &View::openFolderKey);
    // The window has moveDocument and moveFolder both with and without the int, so the parameter
    // list must be spelled out for the compiler to choose one.
    connect(m_sidePane, &Side::moveDocument, this,
        qOverload<const qelt::data::Document&, int>(&View::moveDocument));
    connect(
        m_sidePane, &Side::moveFolder, this, qOverload<const qelt::data::Folder&, int>(&View::moveFolder));
}

void DocumentBrowserView::initializeMainPane()
{
    using Main = MainPaneListWidget;
    using View = DocumentBrowserView;
    using qelt::data::Document;
    using qelt::data::Folder;
    connect(m_mainPane, &Main::noItemSelected, this, &View::noItemSelected);
    connect(m_mainPane, &Main::folderItemSelected, this, &View::folderItemSelected);
    connect(m_mainPane, &Main::documentItemSelected, this, &View::documentItemSelected);
    // Group keys and users share one slot for both panes, since the same actions are allowed
    // wherever they are selected.
    connect(m_mainPane, &Main::groupKeyItemSelected, this, &View::groupKeyItemSelected);
    connect(m_mainPane, &Main::userItemSelected, this, &View::userItemSelected);
    connect(m_mainPane, &Main::folderKeyItemSelected, this, &View::folderKeyItemSelected);
    connect(m_mainPane, &Main::documentKeyItemSelected, this, &View::documentKeyItemSelected);
    connect(m_mainPane, &Main::renameFolder, this, &View::renameFolder);
    connect(m_mainPane, &Main::redescribeFolder, this, &View::redescribeFolder);
    // Both forms of the move are signals of the main pane too, so each is connected to the
    // overload with the same parameters. The qOverload is needed on the sender's side as well as
    // on the receiver's.
    connect(m_mainPane, qOverload<const Folder&>(&Main::moveFolder), this,
        qOverload<const Folder&>(&View::moveFolder));
    connect(m_mainPane, qOverload<const Folder&, int>(&Main::moveFolder), this,
        qOverload<const Folder&, int>(&View::moveFolder));
    connect(m_mainPane, &Main::openFolder, this, &View::openFolder);
    connect(m_mainPane, &Main::openFolderKeyring, this, &View::openFolderKeyring);
    connect(m_mainPane, &Main::openDocumentKeyring, this, &View::openDocumentKeyring);
    connect(m_mainPane, &Main::deleteFolder, this, &View::deleteFolder);
    connect(m_mainPane, &Main::openDocument, this, &View::openDocument);
    connect(m_mainPane, &Main::copyDocument, this, &View::copyDocument);
    connect(m_mainPane, &Main::deleteDocument, this, &View::deleteDocument);
    connect(m_mainPane, &Main::renameDocument, this, &View::renameDocument);
    connect(m_mainPane, &Main::redescribeDocument, this, &View::redescribeDocument);
    connect(m_mainPane, qOverload<const Document&>(&Main::moveDocument), this,
        qOverload<const Document&>(&View::moveDocument));
    connect(m_mainPane, qOverload<const Document&, int>(&Main::moveDocument), this,
        qOverload<const Document&, int>(&View::moveDocument));
    connect(m_mainPane, &Main::openGroupKey, this, &View::openGroupKey);
    connect(m_mainPane, &Main::openUser, this, &View::openUser);
    connect(m_mainPane, &Main::openFolderKey, this, &View::openFolderKey);
    connect(m_mainPane, &Main::openDocumentKey, this, &View::openDocumentKey);

    using Side = SidePaneListWidget;
    // The main pane talks to the side pane directly here, so shortcuts are added, renamed,
    // redescribed and removed without passing through the window.
    connect(m_mainPane, &Main::addFolderShortcutItem, m_sidePane, &Side::addFolderShortcutItem);
    connect(m_mainPane, &Main::addGroupKeyShortcutItem, m_sidePane, &Side::addGroupKeyShortcutItem);
    connect(m_mainPane, &Main::addUserShortcutItem, m_sidePane, &Side::addUserShortcutItem);
    connect(m_mainPane, &Main::addFolderKeyShortcutItem, m_sidePane, &Side::addFolderKeyShortcutItem);
    connect(m_mainPane, &Main::renameFolderShortcutItem, m_sidePane, &Side::renameFolderShortcutItem);
    connect(m_mainPane, &Main::redescribeFolderShortcutItem, m_sidePane, &Side::redescribeFolderShortcutItem);
    connect(m_mainPane, &Main::removeFolderShortcutItem, m_sidePane, &Side::removeFolderShortcutItem);
}

void DocumentBrowserView::initializeFileMenu()
{
    m_newFolderAction->setIconVisibleInMenu(true);
    m_newDocumentAction->setIconVisibleInMenu(true);
    m_newFolderAction->setStatusTip(tr("NewFolderStatusTip"));
    m_newDocumentAction->setStatusTip(tr("NewDocumentStatusTip"));
    m_openItemAction->setStatusTip(tr("OpenItemStatusTip"));
    m_closeAction->setStatusTip(tr("CloseStatusTip"));
    // insertSeparator draws the line above the action it is given, and that action must already be
    // in the menu. The first line sets Open apart from the New menu, the second sets Close apart
    // from Open.
    m_fileMenu->insertSeparator(m_openItemAction);
    m_fileMenu->insertSeparator(m_closeAction);
}

void DocumentBrowserView::initializeEditMenu()
{
    // QT_TR_NOOP only marks the texts for Qt's translation tools and leaves the keys as they are;
    // the tr() in the loop looks them up at run time. A plain literal in this table would not be
    // collected for translation.
    const struct
    {
        QAction* action;
        const char* statusTip;
    } actions[] = {
        {m_copyItemAction, QT_TR_NOOP("CopyItemStatusTip")},
        {m_pasteItemAction, QT_TR_NOOP("PasteItemStatusTip")},
        {m_deleteItemAction, QT_TR_NOOP("DeleteItemStatusTip")},
        {m_renameItemAction, QT_TR_NOOP("RenameItemStatusTip")},
        {m_redescribeItemAction, QT_TR_NOOP("RedescribeItemStatusTip")},
        {m_openItemKeyringAction, QT_TR_NOOP("OpenItemKeyringStatusTip")},
        {m_folderDocumentSearchAction, QT_TR_NOOP("FolderDocumentSearchStatusTip")},
    };
    for (const auto& entry : actions) {
        entry.action->setIconVisibleInMenu(true);
        entry.action->setStatusTip(tr(entry.statusTip));
    }
    m_editMenu->insertSeparator(m_deleteItemAction);
    accessibility::setListKey(m_deleteItemAction, m_mainPane, QKeySequence::Delete);
    m_editMenu->insertSeparator(m_renameItemAction);
    m_editMenu->insertSeparator(m_openItemKeyringAction);
    m_editMenu->insertSeparator(m_folderDocumentSearchAction);
}

void DocumentBrowserView::initializeViewMenu()
{
    // This window puts nothing into the View menu, so its entry is hidden. An action added to the
    // menu later would not be seen until the entry is shown again.
    m_viewMenuAction->setVisible(false);
}

void DocumentBrowserView::initializeToolsMenu()
{
    // Hidden for the same reason as the View menu.
    m_toolsMenuAction->setVisible(false);
}

// Nothing is left to do: the constructor has already put the About action into the Help menu.
void DocumentBrowserView::initializeHelpMenu()
{ }

void DocumentBrowserView::initializeBrowserToolBar()
{
    initializeStandardToolBar();
    const struct
    {
        QAction* action;
        const char* toolTip;
    } tips[] = {
        {m_newFolderAction, QT_TR_NOOP("NewFolderToolTip")},
        {m_newDocumentAction, QT_TR_NOOP("NewDocumentToolTip")},
        {m_copyItemAction, QT_TR_NOOP("CopyItemToolTip")},
        {m_pasteItemAction, QT_TR_NOOP("PasteItemToolTip")},
        {m_deleteItemAction, QT_TR_NOOP("DeleteItemToolTip")},
        {m_renameItemAction, QT_TR_NOOP("RenameItemToolTip")},
        {m_redescribeItemAction, QT_TR_NOOP("RedescribeItemToolTip")},
        {m_openItemKeyringAction, QT_TR_NOOP("OpenItemKeyringToolTip")},
        {m_folderDocumentSearchAction, QT_TR_NOOP("FolderDocumentSearchToolTip")},
    };
    // An action without a tool tip of its own would show its menu text on the tool bar.
    for (const auto& entry : tips)
        entry.action->setToolTip(tr(entry.toolTip));

    // The tool bar holds the same QAction objects as the menus, so enabling or disabling one in
    // updateActions or through the write gate changes both places at once.
    m_standardToolBar->addAction(m_newFolderAction);
    m_standardToolBar->addAction(m_newDocumentAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_copyItemAction);
    m_standardToolBar->addAction(m_pasteItemAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_deleteItemAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_renameItemAction);
    m_standardToolBar->addAction(m_redescribeItemAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_openItemKeyringAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_folderDocumentSearchAction);
}

// Takes the folder selected in the side pane as the current one. The id is written only when the
// result is true, so a caller must test the result before using it. The item type is checked first
// because reading FolderRole from an item that holds no folder would yield a default Folder and
// pass its id off as real.
bool DocumentBrowserView::currentFolderId(int& id)
{
    const QListWidgetItem* selected = m_sidePane->getSelectedListWidgetItem();
    if (!selected || (selected->type() != HomeFolderItemType && selected->type() != FolderItemType))
        return false;
    id = selected->data(FolderRole).value<qelt::data::Folder>().folder_id();
    return true;
}

// Looks only at the format on offer and not at the bytes, so true does not promise that the
// document can be read. mimeData may return null, which counts as no document.
bool DocumentBrowserView::clipboardHoldsDocument() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->hasFormat(QLatin1String(MainPaneListWidget::DocumentMimeType));
}

// Bus.

void DocumentBrowserView::receiveEvent(
    common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
{
    if (majorEvcode == ClockTick)
        timeoutEventHandler(majorEvcode, minorEvcode, event);
}

void DocumentBrowserView::timeoutEventHandler(
    common::Evcode /*majorEvcode*/, common::Evcode minorEvcode, const std::string& event)
{
    m_sessionDuration->timeoutEventHandler(minorEvcode, event);
}

// Requests from the bus are ignored, whatever their codes.
void DocumentBrowserView::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

// Enabling rules.

DocumentBrowserView::ItemActions DocumentBrowserView::itemActions(Selection selection)
{
    // The values stand for open, copy and manage, in that order. A folder can be opened and
    // managed but not copied, a document allows all three, and keys and users can only be opened.
    switch (selection) {
    case Selection::Folder:
        return {true, false, true};
    case Selection::Document:
        return {true, true, true};
    case Selection::GroupKey:
    case Selection::User:
    case Selection::DocumentKey:
    case Selection::FolderKey:
        return {true, false, false};
    // A shortcut is the place shown and not an item within it, so it allows no item action, just
    // like an empty selection. The cases are listed without a default so that the compiler can
    // warn when a new kind of selection is not handled.
    case Selection::Nothing:
    case Selection::FolderShortcut:
    case Selection::FolderKeyShortcut:
        break;
    }
    return {};
}

// Turns Paste over to the clipboard and stores what it holds at this moment, so the rule in
// initializeWrites need not query the clipboard. The stored answer stays current because
// clipboardChanged calls this again on each change.
void DocumentBrowserView::followClipboard()
{
    m_pasteFollowsClipboard = true;
    m_documentClipped = clipboardHoldsDocument();
}

void DocumentBrowserView::initializeWrites()
{
    // The actions that write are offered by the window's gate alone: while the window may write
    // and what they act on is there (a place that takes new items, an item of the user's own, a
    // document on the clipboard).
    writes().add(m_newFolderAction, [this] { return m_placeTakesNewItems; });
    writes().add(m_newDocumentAction, [this] { return m_placeTakesNewItems; });
    // The conditions are evaluated when the gate is updated, not when they are added, so changing
    // a flag alters no action until updateActions runs. Both flags are needed here: with a
    // document on the clipboard m_documentClipped stays true when an item is selected, and the
    // other flag then turns Paste off.
    writes().add(m_pasteItemAction, [this] { return m_pasteFollowsClipboard && m_documentClipped; });
    for (QAction* action : {m_deleteItemAction, m_renameItemAction, m_redescribeItemAction})
        writes().add(action, [this] { return itemActions(m_selection).manage; });
}

// Has to be called after any change to the selection or the flags. It sets the actions that do not
// write and leaves the others to the gate; enabling one of those here would bypass the gate's
// check that the window may write. Opening a keyring uses the manage flag too, yet it is set here
// because it is not registered as a write.
void DocumentBrowserView::updateActions()
{
    const ItemActions item = itemActions(m_selection);
    const struct
    {
        QAction* action;
        bool enabled;
    } actions[] = {
        {m_openItemAction, item.open},
        {m_copyItemAction, item.copy},
        {m_openItemKeyringAction, item.manage},
        {m_folderDocumentSearchAction, m_searchAllowed},
    };
    for (const auto& entry : actions)
        entry.action->setEnabled(entry.enabled);
    writes().update();
}

// The place shown does not change with what is selected in it: New Folder and New Document stay.
void DocumentBrowserView::noItemSelected()
{
    // Only the result of currentFolderId matters here; the id is required by the call and not
    // used.
    int current = 0;
    const bool hasFolder = currentFolderId(current);
    m_selection = Selection::Nothing;
    // Off unless a folder is open, when followClipboard sets it again. With the home folder open
    // and a document on the clipboard, Paste may be offered and Search is on, while Open, Copy and
    // Delete go off. With a group open, Paste and Search are off as well.
    m_pasteFollowsClipboard = false;
    if (hasFolder)
        followClipboard();
    m_searchAllowed = hasFolder;
    updateActions();
}

void DocumentBrowserView::folderItemSelected(const qelt::data::Folder&)
{
    m_selection = Selection::Folder;
    m_placeTakesNewItems = true;
    // Paste and Search act on the open folder and not on the selected item, so both go off here
    // and come back through noItemSelected.
    m_pasteFollowsClipboard = false;
    m_searchAllowed = false;
    updateActions();
}

void DocumentBrowserView::documentItemSelected(const qelt::data::Document&)
{
    // Unlike the slots for the other kinds of item, this one leaves m_placeTakesNewItems alone, so
    // New Folder and New Document keep the state they had before the document was selected.
    m_selection = Selection::Document;
    m_pasteFollowsClipboard = false;
    m_searchAllowed = false;
    updateActions();
}

void DocumentBrowserView::groupKeyItemSelected(const qelt::data::GroupKey&)
{
    m_selection = Selection::GroupKey;
    // Neither a folder nor a document can be created among group keys, so both New actions go off;
    // only Open is left for the item.
    m_placeTakesNewItems = false;
    m_pasteFollowsClipboard = false;
    m_searchAllowed = false;
    updateActions();
}

void DocumentBrowserView::userItemSelected(const qelt::data::User&)
{
    m_selection = Selection::User;
    m_placeTakesNewItems = false;
    m_pasteFollowsClipboard = false;
    m_searchAllowed = false;
    updateActions();
}

void DocumentBrowserView::documentKeyItemSelected(const qelt::data::DocumentKey&)
{
    // Only Open remains: itemActions refuses copy and manage for a document key, although it
    // allows both for a document.
    m_selection = Selection::DocumentKey;
    m_placeTakesNewItems = false;
    m_pasteFollowsClipboard = false;
    m_searchAllowed = false;
    updateActions();
}

void DocumentBrowserView::folderKeyItemSelected(const qelt::data::FolderKey& folderKey)
{
    m_selection = Selection::FolderKey;
    m_placeTakesNewItems = false;
    m_pasteFollowsClipboard = false;
    // Search follows the permission recorded in the key itself, so it can be on for one key and
    // off for the next. With the permission, Open and Search are offered; without it, Open alone.
    m_searchAllowed = FolderKeyReader(folderKey).permission(FolderKeyProxy::PermissionSearch);
    updateActions();
}

void DocumentBrowserView::folderShortcutItemSelected(const qelt::data::Folder&)
{
    // Choosing a folder in the side pane makes it the place shown: the New actions and Search come
    // on, Paste depends on the clipboard, and the item actions go off until something in the main
    // pane is selected.
    m_selection = Selection::FolderShortcut;
    m_placeTakesNewItems = true;
    followClipboard();
    m_searchAllowed = true;
    updateActions();
}

void DocumentBrowserView::folderKeyShortcutItemSelected(const qelt::data::FolderKey& folderKey)
{
    // Differs from folderKeyItemSelected only in the kind of selection, which turns Open off.
    // Search still depends on the key's permission, and nothing new can be created or pasted here.
    m_selection = Selection::FolderKeyShortcut;
    m_placeTakesNewItems = false;
    m_pasteFollowsClipboard = false;
    m_searchAllowed = FolderKeyReader(folderKey).permission(FolderKeyProxy::PermissionSearch);
    updateActions();
}

// A change of the clipboard enables Paste even where no folder is open; pasting there does
// nothing.
void DocumentBrowserView::clipboardChanged(QClipboard::Mode mode)
{
    // Qt reports changes of the mouse selection and the find buffer through the same signal on
    // platforms that have them. clipboardHoldsDocument reads the ordinary clipboard alone, so the
    // others cannot change its answer.
    if (mode != QClipboard::Clipboard)
        return;
    followClipboard();
    updateActions();
}
