#include "documentbrowserview.h"

#include "createdocumentdialog.h"
#include "createfolderdialog.h"
#include "sessionduration.h"

#include "client/view/itemmimedata_p.h"

#include "core/lib/registry.h"
#include "core/proxy/documentkeyopener.h"
#include "core/proxy/documentproxy.h"
#include "core/proxy/documentwriter.h"
#include "core/proxy/folderkeyopener.h"
#include "core/proxy/folderkeyreader.h"
#include "core/proxy/groupkeyreader.h"
#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"
#include "gui/pickers/folderdocumentsearchdialog.h"
#include "gui/pickers/folderkeydocumentsearchdialog.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/settings.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"
#include "network/messagedispatcher.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "logeventpastedocumentfromclipboardrequest3.pb.h"
#include "securitydescriptor3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectgroupkeyrequest3.pb.h"
#include "selectuserreply3.pb.h"
#include "selectuserrequest3.pb.h"
#include "sqldiagrec3.pb.h"
#include "updatedocumentkeyreply3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatefolderreply3.pb.h"
#include "updatefolderrequest3.pb.h"

#include "opcode.h"
#include "sqlstate.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTime>
#include <QToolBar>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>

namespace {

namespace op = common::opcode;

// Tags of the browser's requests; the replies are recognised by them.
constexpr common::Opcode PlainTag = 1;
constexpr common::Opcode KeyListTag = -5;
constexpr common::Opcode FolderKeyListTag = -6;
constexpr common::Opcode MoveDocumentTag = -22;
constexpr common::Opcode MoveFolderTag = -23;
// A paste reads the copied document again under the code of the paste audit request.
constexpr common::Opcode PasteDocumentTag = -18;
constexpr common::Opcode UpdateDocumentKeyTag = -33;
constexpr common::Opcode DocumentKeyringTag = -34;
constexpr common::Opcode OpenDocumentTag = -35;
constexpr common::Opcode FolderKeyringTag = -37;
constexpr common::Opcode OpenFolderTag = -38;
constexpr common::Opcode RedescribeDocumentTag = -45;
constexpr common::Opcode RedescribeFolderTag = -46;
constexpr common::Opcode RenameDocumentTag = -48;
constexpr common::Opcode RenameFolderTag = -49;

constexpr common::Evcode ClockTick = -3;

// A pasted document's name may not exceed this many characters.
constexpr int MaximumPastedNameLength = 63;

const QSize DefaultSize(640, 480);
const QPoint DefaultPosition(64, 48);

// Shared with every other browser: a QIcon made anew for each window would leave its scaled
// pixmaps in Qt's pixmap cache under keys no later window uses again.
QIcon icon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(name));
}

// A name from a record as the window shows it (items, boxes, dialogs), cut when it is longer
// than any the client sends.
QString shown(const std::string& text)
{
    return utils::ShownText(text);
}

std::string nowUtcDbText()
{
    return DbTimestamp(boost::posix_time::second_clock::universal_time()).toDbString();
}

// The ids by which the panes file the listed records.
int folderIdOf(const qelt::data::Folder& folder)
{
    return folder.folder_id();
}

int documentIdOf(const qelt::data::Document& document)
{
    return document.document_id();
}

int userIdOf(const qelt::data::User& user)
{
    return user.user_id();
}

int groupKeyGroupIdOf(const qelt::data::GroupKey& key)
{
    return GroupKeyReader(key).groupId();
}

int folderKeyFolderIdOf(const qelt::data::FolderKey& key)
{
    return FolderKeyReader(key).folderId();
}

int documentKeyDocumentIdOf(const qelt::data::DocumentKey& key)
{
    return key.document_key_document().document_id();
}

bool succeeded(common::Ercode majorErcode, common::Ercode minorErcode)
{
    return majorErcode == 0 && minorErcode == 0;
}

// A change the server carried out, judged by the rule every window shares: the exchange
// succeeded, the return code says it was done and the diagnostic holds no SQLSTATE.
template <typename Reply>
bool done(common::Ercode majorErcode, common::Ercode minorErcode, const Reply& reply)
{
    return succeeded(majorErcode, minorErcode) && replyreason::carriedOut(reply);
}

// The id that a reply or request must carry for a change to be applied.
bool carriesId(bool hasId, int id)
{
    return hasId && !DbId(id).null();
}

// Why a change was not made, from the reply as far as it parsed.
template <typename Reply>
QString whyNotDone(common::Ercode majorErcode, common::Ercode minorErcode, bool parsed, const Reply& reply,
    replyreason::Action action = replyreason::Action::Write)
{
    return replyreason::reason(majorErcode, minorErcode, parsed ? &reply.sql_diag_rec() : nullptr, action);
}

// A name shown as the informative text of a message box, which takes text that looks like rich
// text as rich text: escaped into rich text of its own, so that it always reads as typed.
QString richName(const QString& name)
{
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(name.toHtmlEscaped());
}

} // namespace

bool DocumentKeyOpener::open(DocumentBrowserView* browser) const
{
    return open(static_cast<AbstractMainWindow*>(browser));
}

bool FolderKeyOpener::open(DocumentBrowserView* browser) const
{
    return openInBrowser(browser);
}

DocumentBrowserView::DocumentBrowserView(QWidget* parent)
    : AbstractBrowserView<MainPaneListWidget, SidePaneListWidget>(parent)
    , m_newMenu(m_fileMenu->addMenu(Linguist::tr("New")))
    , m_newFolderAction(addAction(this, m_newMenu, icon("folder_add.png"), tr("NewFolder"), QString()))
    , m_newDocumentAction(
          addAction(this, m_newMenu, icon("document_empty_add.png"), tr("NewDocument"), QString()))
    , m_openItemAction(addAction(this, m_fileMenu, tr("OpenItem"), QString()))
    , m_closeAction(addAction(this, m_fileMenu, Linguist::tr("Close"), QString()))
    , m_copyItemAction(addAction(this, m_editMenu, icon("copy.png"), tr("CopyItem"), QString()))
    , m_pasteItemAction(addAction(this, m_editMenu, icon("clipboard_paste.png"), tr("PasteItem"), QString()))
    , m_deleteItemAction(
          addAction(this, m_editMenu, icon("folder_document_delete.png"), tr("DeleteItem"), QString()))
    , m_renameItemAction(addAction(this, m_editMenu, icon("text_field.png"), tr("RenameItem"), QString()))
    , m_redescribeItemAction(
          addAction(this, m_editMenu, icon("tool_tip.png"), tr("RedescribeItem"), QString()))
    , m_openItemKeyringAction(addAction(this, m_editMenu, icon("keys.png"), tr("OpenItemKeyring"), QString()))
    , m_folderDocumentSearchAction(addAction(
          this, m_editMenu, icon("magnifying_glass.png"), tr("FolderDocumentSearchItem"), QString()))
    , m_aboutAction(addAction(this, m_helpMenu, Linguist::tr("AboutQELT"), QString()))
    , m_sessionDuration(std::make_unique<SessionDuration>(this))
{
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

    // Connected before the view manager attaches the browser to the bus, so that every request
    // the browser sends is noted before its reply can come back.
    connect(this, &AbstractMainWindow::deliverRequest, this, &DocumentBrowserView::noteRequest);

    connect(m_newFolderAction, &QAction::triggered, this, &DocumentBrowserView::newFolder);
    connect(m_newDocumentAction, &QAction::triggered, this, &DocumentBrowserView::newDocument);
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
}

DocumentBrowserView::~DocumentBrowserView()
{
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
    m_sessionDuration.reset();
}

void DocumentBrowserView::initializeWindow()
{
    setWindowCaption(tr("DocumentBrowserWindowTitle"), shown(MessageDispatcher::getServerName()), QString());
    setWindowIcon(icon("folder_document.png"));
    connect(QApplication::clipboard(), &QClipboard::changed, this, &DocumentBrowserView::clipboardChanged);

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
    connect(m_mainPane, &Main::groupKeyItemSelected, this, &View::groupKeyItemSelected);
    connect(m_mainPane, &Main::userItemSelected, this, &View::userItemSelected);
    connect(m_mainPane, &Main::folderKeyItemSelected, this, &View::folderKeyItemSelected);
    connect(m_mainPane, &Main::documentKeyItemSelected, this, &View::documentKeyItemSelected);
    connect(m_mainPane, &Main::renameFolder, this, &View::renameFolder);
    connect(m_mainPane, &Main::redescribeFolder, this, &View::redescribeFolder);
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
    m_newFolderAction->setEnabled(false);
    m_newDocumentAction->setEnabled(false);
    m_openItemAction->setEnabled(false);
    m_fileMenu->insertSeparator(m_openItemAction);
    m_fileMenu->insertSeparator(m_closeAction);
}

void DocumentBrowserView::initializeEditMenu()
{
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
        entry.action->setEnabled(false);
    }
    m_editMenu->insertSeparator(m_deleteItemAction);
    m_editMenu->insertSeparator(m_renameItemAction);
    m_editMenu->insertSeparator(m_openItemKeyringAction);
    m_editMenu->insertSeparator(m_folderDocumentSearchAction);
}

void DocumentBrowserView::initializeViewMenu()
{
    m_viewMenuAction->setVisible(false);
}

void DocumentBrowserView::initializeToolsMenu()
{
    m_toolsMenuAction->setVisible(false);
}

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
    for (const auto& entry : tips)
        entry.action->setToolTip(tr(entry.toolTip));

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

bool DocumentBrowserView::currentFolderId(int& id)
{
    const QListWidgetItem* selected = m_sidePane->getSelectedListWidgetItem();
    if (!selected || (selected->type() != HomeFolderItemType && selected->type() != FolderItemType))
        return false;
    id = selected->data(FolderRole).value<qelt::data::Folder>().folder_id();
    return true;
}

void DocumentBrowserView::send(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const google::protobuf::MessageLite& request, const QString& subject)
{
    std::string payload;
    if (!request.SerializeToString(&payload))
        return;
    const QScopedValueRollback<QString> naming(m_subject, subject);
    // A request made while an exchange waits (by a timer) is answered once that exchange has
    // returned; any other has its reply delivered by the time the emission returns.
    const bool deferred = MessageDispatcher::exchanging();
    emit deliverRequest(majorOpcode, minorOpcode, payload);
    // A request that got no reply (it broke off after the header) failed as one without any
    // reply does.
    if (!deferred && takeAsked(majorOpcode, minorOpcode, payload)) {
        m_asked.push_back({majorOpcode, minorOpcode, payload, subject});
        receiveReply(majorOpcode, minorOpcode, payload, -1, 1, std::string());
    }
}

void DocumentBrowserView::noteRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    // Only server operations come back with a reply.
    if (majorOpcode > 0)
        m_asked.push_back({majorOpcode, minorOpcode, request, m_subject});
}

std::optional<QString> DocumentBrowserView::takeAsked(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    const auto asked = std::find_if(m_asked.begin(), m_asked.end(), [&](const AskedRequest& sent) {
        return sent.majorOpcode == majorOpcode && sent.minorOpcode == minorOpcode && sent.request == request;
    });
    if (asked == m_asked.end())
        return std::nullopt;
    const QString subject = asked->subject;
    m_asked.erase(asked);
    return subject;
}

QString DocumentBrowserView::askedName(const QString& fallback) const
{
    return m_askedFor && !m_askedFor->isEmpty() ? *m_askedFor : fallback;
}

void DocumentBrowserView::tellRefusal(const QString& text, const QString& details)
{
    if (!m_askedFor)
        return;
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        box.setInformativeText(Qt::mightBeRichText(details) ? richName(details) : details);
    modal::exec(box);
}

void DocumentBrowserView::tellListingFailed(const QString& reason)
{
    if (!m_askedFor || m_listingFailureTold)
        return;
    m_listingFailureTold = true;
    tellRefusal(tr("ListingFailed"), reason);
}

bool DocumentBrowserView::clipboardHoldsDocument() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->hasFormat(QLatin1String(MainPaneListWidget::DocumentMimeType));
}

void DocumentBrowserView::setActions(Enable newFolder, Enable newDocument, Enable open, Enable copy,
    Enable paste, Enable del, Enable rename, Enable redescribe, Enable keyring, Enable search)
{
    const struct
    {
        QAction* action;
        Enable state;
    } actions[] = {
        {m_newFolderAction, newFolder},
        {m_newDocumentAction, newDocument},
        {m_openItemAction, open},
        {m_copyItemAction, copy},
        {m_pasteItemAction, paste},
        {m_deleteItemAction, del},
        {m_renameItemAction, rename},
        {m_redescribeItemAction, redescribe},
        {m_openItemKeyringAction, keyring},
        {m_folderDocumentSearchAction, search},
    };
    for (const auto& entry : actions) {
        if (entry.state != Keep)
            entry.action->setEnabled(entry.state == On);
    }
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

void DocumentBrowserView::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

void DocumentBrowserView::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    // The listings go to the browser that asked for them, whichever window is active when they
    // come back.
    const QScopedValueRollback<std::optional<QString>> asker(
        m_askedFor, takeAsked(majorOpcode, minorOpcode, request));
    const bool asked = m_askedFor.has_value();
    switch (majorOpcode) {
    case op::DeleteDocument:
        deleteDocumentReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::DeleteFolder:
        deleteFolderReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::InsertDocument:
        insertDocumentReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::InsertFolder:
        insertFolderReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::SelectDocumentKey:
        if (asked && minorOpcode == OpenDocumentTag)
            openDocumentReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        else if (asked && minorOpcode == DocumentKeyringTag)
            keyringReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        else if (asked)
            selectDocumentKeyReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::SelectDocument:
        if (asked && minorOpcode == PasteDocumentTag)
            pasteDocumentReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        else if (asked && minorOpcode == OpenDocumentTag)
            openDocumentReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        else if (asked)
            selectDocumentReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::SelectFolderKey:
        if (asked && minorOpcode == FolderKeyringTag)
            keyringReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        else if (asked)
            selectFolderKeyReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::SelectFolder:
        if (asked)
            selectFolderReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::SelectGroupKey:
        if (asked)
            selectGroupKeyReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::SelectUser:
        if (asked)
            selectUserReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::UpdateDocumentKey:
        updateDocumentKeyReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::UpdateDocument:
        updateDocumentReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case op::UpdateFolder:
        updateFolderReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    default:
        break;
    }
}

// Listing handlers.

void DocumentBrowserView::selectFolderReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string&, common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    if (majorOpcode != op::SelectFolder || minorOpcode != OpenFolderTag)
        return;
    qelt::data::SelectFolderReply folders;
    if (const QString why = replyreason::whyNotRead(majorErcode, minorErcode, reply, folders);
        !why.isEmpty()) {
        tellListingFailed(why);
        return;
    }
    for (const qelt::data::Folder* folder :
        recordids::Listable(folders.folder(), folderIdOf, "DocumentBrowserView: folders"))
        emit addFolderItem(*folder);
}

void DocumentBrowserView::selectDocumentReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    if (majorOpcode != op::SelectDocument || minorOpcode != OpenFolderTag)
        return;
    qelt::data::SelectDocumentReply documents;
    if (const QString why = replyreason::whyNotRead(majorErcode, minorErcode, reply, documents);
        !why.isEmpty()) {
        tellListingFailed(why);
        return;
    }
    openFolderHandler(request, reply);
}

void DocumentBrowserView::openFolderHandler(const std::string& /*request*/, const std::string& reply)
{
    qelt::data::SelectDocumentReply documents;
    if (!documents.ParseFromString(reply))
        return;
    for (const qelt::data::Document* document :
        recordids::Listable(documents.document(), documentIdOf, "DocumentBrowserView: documents"))
        emit addDocumentItem(*document);
}

void DocumentBrowserView::selectGroupKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string&, common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    if (majorOpcode != op::SelectGroupKey || minorOpcode != PlainTag)
        return;
    qelt::data::SelectGroupKeyReply keys;
    if (const QString why = replyreason::whyNotRead(majorErcode, minorErcode, reply, keys); !why.isEmpty()) {
        tellListingFailed(why);
        return;
    }
    for (const qelt::data::GroupKey* key :
        recordids::Listable(keys.group_key(), groupKeyGroupIdOf, "DocumentBrowserView: group keys"))
        emit addGroupKeyItem(*key);
}

void DocumentBrowserView::selectUserReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string&, common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    if (majorOpcode != op::SelectUser || minorOpcode != PlainTag)
        return;
    qelt::data::SelectUserReply users;
    if (const QString why = replyreason::whyNotRead(majorErcode, minorErcode, reply, users); !why.isEmpty()) {
        tellListingFailed(why);
        return;
    }
    for (const qelt::data::User* user :
        recordids::Listable(users.user(), userIdOf, "DocumentBrowserView: users"))
        emit addUserItem(*user);
}

void DocumentBrowserView::selectFolderKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string&, common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    if (majorOpcode != op::SelectFolderKey || minorOpcode != FolderKeyListTag)
        return;
    qelt::data::SelectFolderKeyReply keys;
    if (const QString why = replyreason::whyNotRead(majorErcode, minorErcode, reply, keys); !why.isEmpty()) {
        tellListingFailed(why);
        return;
    }
    for (const qelt::data::FolderKey* key :
        recordids::Listable(keys.folder_key(), folderKeyFolderIdOf, "DocumentBrowserView: folder keys")) {
        emit addFolderKeyItem(*key);
        emit updateFolderKeyShortcutItem(*key);
    }
}

void DocumentBrowserView::selectDocumentKeyReplyHandler(common::Opcode majorOpcode,
    common::Opcode minorOpcode, const std::string&, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    if (majorOpcode != op::SelectDocumentKey || minorOpcode != KeyListTag)
        return;
    qelt::data::SelectDocumentKeyReply keys;
    if (const QString why = replyreason::whyNotRead(majorErcode, minorErcode, reply, keys); !why.isEmpty()) {
        tellListingFailed(why);
        return;
    }
    for (const qelt::data::DocumentKey* key : recordids::Listable(
             keys.document_key(), documentKeyDocumentIdOf, "DocumentBrowserView: document keys"))
        emit addDocumentKeyItem(*key);
}

void DocumentBrowserView::updateDocumentKeyReplyHandler(common::Opcode majorOpcode,
    common::Opcode minorOpcode, const std::string& request, common::Ercode majorErcode,
    common::Ercode minorErcode, const std::string& reply)
{
    if (majorOpcode != op::UpdateDocumentKey || minorOpcode != UpdateDocumentKeyTag)
        return;
    qelt::data::UpdateDocumentKeyRequest update;
    if (!update.ParseFromString(request))
        return;
    const qelt::data::DocumentKey& key = update.document_key();
    qelt::data::UpdateDocumentKeyReply updated;
    const bool parsed = updated.ParseFromString(reply);
    if (parsed && done(majorErcode, minorErcode, updated)
        && carriesId(
            key.document_key_document().has_document_id(), key.document_key_document().document_id())) {
        emit updateDocumentKeyItem(key);
        return;
    }
    // The document opened; only the key's mark of a new key stays. Said where it does not stop
    // the user. The update names the key by its ids: its document's name is the one listed.
    const int documentId = key.document_key_document().document_id();
    if (m_askedFor)
        statusBar()->showMessage(tr("KeyStillNew")
                                     .arg(askedName(m_mainPane->itemText(DocumentKeyItemType, documentId)),
                                         whyNotDone(majorErcode, minorErcode, parsed, updated)));
}

// Insert, update and delete handlers: every browser applies what the server carried out; the
// browser that asked for a change tells the user when it was not made.

void DocumentBrowserView::insertFolderReplyHandler(common::Opcode, common::Opcode, const std::string& request,
    common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    qelt::data::InsertFolderRequest insert;
    if (!insert.ParseFromString(request))
        return;
    qelt::data::InsertFolderReply inserted;
    const bool parsed = inserted.ParseFromString(reply);
    if (parsed && done(majorErcode, minorErcode, inserted)
        && carriesId(inserted.has_folder_id(), inserted.folder_id())) {
        int current = 0;
        if (currentFolderId(current) && current == insert.folder().folder_parent_id()) {
            qelt::data::Folder folder = insert.folder();
            folder.set_folder_id(inserted.folder_id());
            emit addFolderItem(folder);
        }
        return;
    }
    const QString name = shown(insert.folder().folder_name());
    if (parsed && inserted.sql_diag_rec().sqlc() == common::sqlstate::UniqueViolation)
        tellRefusal(tr("FolderAlreadyExists").arg(name));
    else
        tellRefusal(tr("FolderNotCreated").arg(name), whyNotDone(majorErcode, minorErcode, parsed, inserted));
}

void DocumentBrowserView::insertDocumentReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    qelt::data::InsertDocumentRequest insert;
    if (!insert.ParseFromString(request))
        return;
    qelt::data::InsertDocumentReply inserted;
    const bool parsed = inserted.ParseFromString(reply);
    if (parsed && done(majorErcode, minorErcode, inserted)
        && carriesId(inserted.has_document_id(), inserted.document_id())) {
        qelt::data::Document document = insert.document();
        document.set_document_id(inserted.document_id());
        if (m_askedFor && minorOpcode == PasteDocumentTag)
            auditPaste(document);
        int current = 0;
        if (currentFolderId(current) && current == document.document_folder_id())
            emit addDocumentItem(document);
        return;
    }
    const QString name = shown(insert.document().document_name());
    if (parsed && inserted.sql_diag_rec().sqlc() == common::sqlstate::UniqueViolation)
        tellRefusal(tr("DocumentAlreadyExists").arg(name));
    else
        tellRefusal(
            tr("DocumentNotCreated").arg(name), whyNotDone(majorErcode, minorErcode, parsed, inserted));
}

void DocumentBrowserView::updateFolderReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    qelt::data::UpdateFolderRequest update;
    if (!update.ParseFromString(request))
        return;
    const qelt::data::Folder& folder = update.folder();
    qelt::data::UpdateFolderReply updated;
    const bool parsed = updated.ParseFromString(reply);
    if (parsed && done(majorErcode, minorErcode, updated)
        && carriesId(folder.has_folder_id(), folder.folder_id())) {
        switch (minorOpcode) {
        case RenameFolderTag:
            renameFolderHandler(request);
            break;
        case RedescribeFolderTag:
            redescribeFolderHandler(request);
            break;
        case MoveFolderTag:
            moveFolderHandler(request);
            break;
        default:
            break;
        }
        return;
    }
    if (parsed && updated.sql_diag_rec().sqlc() == common::sqlstate::UniqueViolation)
        tellRefusal(tr("FolderAlreadyExists")
                        .arg(folder.has_folder_name() ? shown(folder.folder_name()) : askedName()));
    else
        tellRefusal(tr("FolderNotChanged").arg(askedName(shown(folder.folder_name()))),
            whyNotDone(majorErcode, minorErcode, parsed, updated));
}

void DocumentBrowserView::renameFolderHandler(const std::string& request)
{
    qelt::data::UpdateFolderRequest update;
    if (update.ParseFromString(request) && update.folder().has_folder_name())
        emit renameFolderItem(update.folder());
}

void DocumentBrowserView::redescribeFolderHandler(const std::string& request)
{
    qelt::data::UpdateFolderRequest update;
    if (update.ParseFromString(request) && update.folder().has_folder_description())
        emit redescribeFolderItem(update.folder());
}

void DocumentBrowserView::moveFolderHandler(const std::string& request)
{
    qelt::data::UpdateFolderRequest update;
    int current = 0;
    if (!update.ParseFromString(request) || !currentFolderId(current))
        return;
    const qelt::data::Folder& folder = update.folder();
    if (current == folder.folder_id())
        return;
    if (current == folder.folder_parent_id())
        listMoved(op::SelectFolder, folder.folder_id());
    else
        emit removeFolderItem(folder.folder_id());
}

void DocumentBrowserView::updateDocumentReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    qelt::data::UpdateDocumentRequest update;
    if (!update.ParseFromString(request))
        return;
    const qelt::data::Document& document = update.document();
    qelt::data::UpdateDocumentReply updated;
    const bool parsed = updated.ParseFromString(reply);
    if (parsed && done(majorErcode, minorErcode, updated)
        && carriesId(document.has_document_id(), document.document_id())) {
        updateDocumentHandler(request);
        if (minorOpcode == MoveDocumentTag)
            moveDocumentHandler(request);
        return;
    }
    if (parsed && updated.sql_diag_rec().sqlc() == common::sqlstate::UniqueViolation)
        tellRefusal(tr("DocumentAlreadyExists")
                        .arg(document.has_document_name() ? shown(document.document_name()) : askedName()));
    else
        tellRefusal(tr("DocumentNotChanged").arg(askedName(shown(document.document_name()))),
            whyNotDone(majorErcode, minorErcode, parsed, updated));
}

void DocumentBrowserView::updateDocumentHandler(const std::string& request)
{
    qelt::data::UpdateDocumentRequest update;
    if (update.ParseFromString(request))
        emit updateDocumentItem(update.document());
}

void DocumentBrowserView::moveDocumentHandler(const std::string& request)
{
    qelt::data::UpdateDocumentRequest update;
    int current = 0;
    if (!update.ParseFromString(request) || !currentFolderId(current))
        return;
    const qelt::data::Document& document = update.document();
    if (current == document.document_folder_id())
        listMoved(op::SelectDocument, document.document_id());
    else
        emit removeDocumentItem(document.document_id());
}

void DocumentBrowserView::listMoved(common::Opcode selectOpcode, int id)
{
    // A move names only the record and where it went: the record that arrived in the open
    // folder is read from the server, as a listing of that folder would, and added when it comes.
    if (selectOpcode == op::SelectFolder) {
        if (m_mainPane->hasItem(FolderItemType, id))
            return;
        qelt::data::SelectFolderRequest request;
        request.set_folder_id(id);
        send(op::SelectFolder, OpenFolderTag, request);
    } else {
        if (m_mainPane->hasItem(DocumentItemType, id))
            return;
        qelt::data::SelectDocumentRequest request;
        request.set_document_id(id);
        send(op::SelectDocument, OpenFolderTag, request);
    }
}

void DocumentBrowserView::deleteFolderReplyHandler(common::Opcode, common::Opcode, const std::string& request,
    common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    qelt::data::DeleteFolderRequest remove;
    if (!remove.ParseFromString(request))
        return;
    qelt::data::DeleteFolderReply removed;
    const bool parsed = removed.ParseFromString(reply);
    if (parsed && done(majorErcode, minorErcode, removed)
        && carriesId(remove.has_folder_id(), remove.folder_id())) {
        emit removeFolderItem(remove.folder_id());
        return;
    }
    const QString name = askedName(shown(remove.folder_name()));
    if (parsed && removed.sql_diag_rec().sqlc() == common::sqlstate::ForeignKeyViolation)
        tellRefusal(tr("CannotDeleteNonEmptyFolder"), name);
    else
        tellRefusal(tr("FolderNotDeleted").arg(name),
            whyNotDone(majorErcode, minorErcode, parsed, removed, replyreason::Action::Delete));
}

void DocumentBrowserView::deleteDocumentReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    if (minorOpcode != PlainTag)
        return;
    qelt::data::DeleteDocumentRequest remove;
    if (!remove.ParseFromString(request))
        return;
    qelt::data::DeleteDocumentReply removed;
    const bool parsed = removed.ParseFromString(reply);
    if (parsed && done(majorErcode, minorErcode, removed)
        && carriesId(remove.has_document_id(), remove.document_id())) {
        emit removeDocumentItem(remove.document_id());
        return;
    }
    tellRefusal(tr("DocumentNotDeleted").arg(askedName(shown(remove.document_name()))),
        whyNotDone(majorErcode, minorErcode, parsed, removed, replyreason::Action::Delete));
}

void DocumentBrowserView::openDocumentReplyHandler(common::Opcode majorOpcode, common::Opcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    // The editor's manager opens the requested document of a select, or of exactly one key to
    // it; a reply without it opened nothing.
    QString why;
    if (majorOpcode == op::SelectDocument) {
        qelt::data::SelectDocumentRequest select;
        qelt::data::SelectDocumentReply documents;
        why = replyreason::whyNotRead(majorErcode, minorErcode, reply, documents);
        if (why.isEmpty()
            && (!select.ParseFromString(request)
                || !recordids::Requested(documents.document(), select.document_id(), documentIdOf)))
            why = replyreason::notFound();
    } else {
        qelt::data::SelectDocumentKeyRequest select;
        qelt::data::SelectDocumentKeyReply keys;
        why = replyreason::whyNotRead(majorErcode, minorErcode, reply, keys);
        if (why.isEmpty()
            && (!select.ParseFromString(request) || keys.document_key_size() != 1
                || !recordids::Requested(
                    keys.document_key(), select.document_key_document_id(), documentKeyDocumentIdOf)))
            why = replyreason::notFound();
    }
    if (!why.isEmpty())
        tellRefusal(tr("DocumentNotOpened").arg(askedName()), why);
}

void DocumentBrowserView::keyringReplyHandler(common::Opcode majorOpcode, common::Opcode, const std::string&,
    common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    // The keyring's manager opens a keyring only for a listing the server gave, with the keys it
    // holds; for any other reply this browser says why none opened.
    qelt::data::SelectFolderKeyReply folderKeys;
    qelt::data::SelectDocumentKeyReply documentKeys;
    const QString why = majorOpcode == op::SelectFolderKey
        ? replyreason::whyNotRead(majorErcode, minorErcode, reply, folderKeys)
        : replyreason::whyNotRead(majorErcode, minorErcode, reply, documentKeys);
    if (why.isEmpty())
        return;
    tellRefusal(tr("KeyringNotOpened").arg(askedName()), why);
}

void DocumentBrowserView::pasteDocumentReplyHandler(common::Opcode, common::Opcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    qelt::data::SelectDocumentRequest select;
    qelt::data::SelectDocumentReply documents;
    if (!select.ParseFromString(request))
        return;
    if (const QString why = replyreason::whyNotRead(majorErcode, minorErcode, reply, documents);
        !why.isEmpty()) {
        tellRefusal(tr("DocumentNotPastedBecause").arg(askedName()), why);
        return;
    }
    const qelt::data::Document* pasted = nullptr;
    for (const qelt::data::Document& document : documents.document()) {
        if (document.has_document_id() && document.document_id() == select.document_id())
            pasted = &document;
    }
    if (!pasted) {
        tellRefusal(tr("DocumentNotPasted").arg(askedName()));
        return;
    }
    // The browser copies only the user's own documents, so a paste copies nothing else: a
    // document lent to him, even one he may read, is not his to duplicate, whatever the
    // clipboard names.
    if (!pasted->has_document_user_id()
        || pasted->document_user_id() != Registry::instance()->getUser().user_id()) {
        tellRefusal(tr("DocumentNotPastedNotOwned").arg(askedName()));
        return;
    }

    int current = 0;
    if (!currentFolderId(current) || DbId(current).null())
        return;
    const QString name = QStringLiteral("%1 - Copy (%2)")
                             .arg(shown(pasted->document_name()),
                                 QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    if (name.size() > MaximumPastedNameLength) {
        tellRefusal(tr("PastedNameTooLong").arg(askedName(), QString::number(MaximumPastedNameLength)));
        return;
    }

    // The copy is the logged-on user's, made of the document as the server gave it to him.
    qelt::data::InsertDocumentRequest insert;
    qelt::data::Document* document = insert.mutable_document();
    const std::string now = nowUtcDbText();
    document->set_document_user_id(Registry::instance()->getUser().user_id());
    document->set_document_folder_id(current);
    document->set_document_name(name.toStdString());
    document->set_document_description(pasted->document_description());
    document->set_document_properties(pasted->document_properties());
    document->set_document_body(pasted->document_body());
    document->set_document_body_format(pasted->document_body_format());
    document->set_document_creation_date(now);
    document->set_document_modification_date(now);
    const qelt::data::SecurityDescriptor& from = pasted->document_security_descriptor();
    qelt::data::SecurityDescriptor* to = document->mutable_document_security_descriptor();
    to->set_active(from.active());
    to->set_active_region(from.active_region());
    to->set_active_from(from.active_from());
    to->set_active_to(from.active_to());
    to->set_audits(from.audits());
    to->set_password(from.password());
    to->set_permissions(from.permissions());
    to->set_session_duration(from.session_duration());
    to->set_expiration_date(from.expiration_date());
    to->set_expiration_action(from.expiration_action());
    // Sent under the paste's code, so that the reply tells this browser to record the paste.
    send(op::InsertDocument, PasteDocumentTag, insert, name);
}

void DocumentBrowserView::auditPaste(const qelt::data::Document& copy)
{
    // The paste's record, as the editor writes one for a paste: the document the clipboard's
    // content went into (the copy, with the id the server gave it) and how many bytes went in.
    qelt::data::LogEventPasteDocumentFromClipboardRequest audit;
    qelt::data::Document* document = audit.mutable_document();
    document->set_document_id(copy.document_id());
    document->set_document_folder_id(copy.document_folder_id());
    document->set_document_name(copy.document_name());
    audit.set_size(int(copy.document_body().size()));
    std::string payload;
    if (audit.SerializeToString(&payload))
        emit deliverRequest(op::LogEventPasteDocumentFromClipboard, PlainTag, payload);
}

// Enabling rules.

void DocumentBrowserView::noItemSelected()
{
    int current = 0;
    const bool hasFolder = currentFolderId(current);
    setActions(Keep, Keep, Off, Off, Off, Off, Off, Off, Off, hasFolder ? On : Off);
    if (hasFolder)
        m_pasteItemAction->setEnabled(clipboardHoldsDocument());
}

void DocumentBrowserView::folderItemSelected(const qelt::data::Folder&)
{
    setActions(On, On, On, Off, Off, On, On, On, On, Off);
}

void DocumentBrowserView::documentItemSelected(const qelt::data::Document&)
{
    setActions(Keep, Keep, On, On, Off, On, On, On, On, Off);
}

void DocumentBrowserView::groupKeyItemSelected(const qelt::data::GroupKey&)
{
    setActions(Off, Off, On, Off, Off, Off, Off, Off, Off, Off);
}

void DocumentBrowserView::userItemSelected(const qelt::data::User&)
{
    setActions(Off, Off, On, Off, Off, Off, Off, Off, Off, Off);
}

void DocumentBrowserView::documentKeyItemSelected(const qelt::data::DocumentKey&)
{
    setActions(Off, Off, On, Off, Off, Off, Off, Off, Off, Off);
}

void DocumentBrowserView::folderKeyItemSelected(const qelt::data::FolderKey& folderKey)
{
    const bool search = FolderKeyReader(folderKey).permission(FolderKeyProxy::PermissionSearch);
    setActions(Off, Off, On, Off, Off, Off, Off, Off, Off, search ? On : Off);
}

void DocumentBrowserView::folderShortcutItemSelected(const qelt::data::Folder&)
{
    setActions(On, On, Off, Off, clipboardHoldsDocument() ? On : Off, Off, Off, Off, Off, On);
}

void DocumentBrowserView::folderKeyShortcutItemSelected(const qelt::data::FolderKey& folderKey)
{
    const bool search = FolderKeyReader(folderKey).permission(FolderKeyProxy::PermissionSearch);
    setActions(Off, Off, Off, Off, Off, Off, Off, Off, Off, search ? On : Off);
}

void DocumentBrowserView::clipboardChanged(QClipboard::Mode mode)
{
    if (mode == QClipboard::Clipboard)
        m_pasteItemAction->setEnabled(clipboardHoldsDocument());
}

// Opening.

void DocumentBrowserView::reset()
{
    m_listingFailureTold = false;
    m_sessionDuration->reset();
    m_mainPane->hide();
    m_mainPane->clear();
    m_mainPane->show();
}

void DocumentBrowserView::openHomeFolder()
{
    qelt::data::Folder home;
    home.set_folder_id(Registry::instance()->getUser().user_folder_id());
    openFolder(home);
    setActions(On, On, Off, Keep, Keep, Off, Off, Off, Off, Keep);
}

void DocumentBrowserView::openFolder(const qelt::data::Folder& folder)
{
    reset();
    const int folderId = folder.folder_id();
    qelt::data::SelectFolderRequest folders;
    folders.set_folder_parent_id(folderId);
    send(op::SelectFolder, OpenFolderTag, folders);
    // The folders could not be read (the user gave up waiting, say): the documents would only
    // fail the same way, and the user has been told once.
    if (m_listingFailureTold)
        return;
    qelt::data::SelectDocumentRequest documents;
    documents.set_document_folder_id(folderId);
    send(op::SelectDocument, OpenFolderTag, documents);
}

void DocumentBrowserView::openHomeGroups()
{
    reset();
    qelt::data::SelectGroupKeyRequest request;
    request.set_group_key_user_id(Registry::instance()->getUser().user_id());
    send(op::SelectGroupKey, PlainTag, request);
    setActions(Off, Off, Off, Keep, Keep, Off, Off, Off, Off, Keep);
}

void DocumentBrowserView::openGroupKey(const qelt::data::GroupKey& groupKey)
{
    reset();
    qelt::data::SelectUserRequest request;
    request.set_user_group_id(GroupKeyReader(groupKey).groupId());
    send(op::SelectUser, PlainTag, request);
}

void DocumentBrowserView::openUser(const qelt::data::User& user)
{
    reset();
    selectFolderKey(user);
    selectDocumentKey(user);
}

void DocumentBrowserView::openFolderKey(const qelt::data::FolderKey& folderKey)
{
    reset();
    const FolderKeyOpener opener(folderKey);
    if (!opener.open(this))
        return;
    selectDocumentKey(folderKey);
    const FolderKeyReader reader(folderKey);
    m_sessionDuration->initializeStatus(static_cast<unsigned int>(qMax(0, reader.sessionDuration())));
    m_folderDocumentSearchAction->setEnabled(reader.permission(FolderKeyProxy::PermissionSearch));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DocumentBrowserView::openDocument(const qelt::data::Document& document)
{
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(document.document_id());
    send(op::SelectDocument, OpenDocumentTag, request, shown(document.document_name()));
}

void DocumentBrowserView::openDocumentKey(const qelt::data::DocumentKey& documentKey)
{
    // The opener sends through the browser: its requests concern the key's document.
    m_subject = shown(documentKey.document_key_document().document_name());
    const DocumentKeyOpener opener(documentKey);
    opener.open(this);
    m_subject.clear();
}

// Key requests.

void DocumentBrowserView::openFolderKeyring(const qelt::data::Folder& folder)
{
    selectFolderKey(folder);
}

void DocumentBrowserView::openDocumentKeyring(const qelt::data::Document& document)
{
    selectDocumentKey(document);
}

void DocumentBrowserView::selectFolderKey(const qelt::data::Folder& folder)
{
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_folder_id(folder.folder_id());
    request.set_folder_key_folder_name(folder.folder_name());
    send(op::SelectFolderKey, FolderKeyringTag, request, shown(folder.folder_name()));
}

void DocumentBrowserView::selectDocumentKey(const qelt::data::Document& document)
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_document_id(document.document_id());
    request.set_document_key_document_name(document.document_name());
    selectDocumentKey(request, DocumentKeyringTag);
}

void DocumentBrowserView::selectFolderKey(const qelt::data::User& user)
{
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_parent_id(user.user_folder_id());
    request.set_folder_key_user_id(Registry::instance()->getUser().user_id());
    send(op::SelectFolderKey, FolderKeyListTag, request);
}

void DocumentBrowserView::selectDocumentKey(const qelt::data::User& user)
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_user_id(Registry::instance()->getUser().user_id());
    request.set_document_folder_id(user.user_folder_id());
    selectDocumentKey(request, KeyListTag);
}

void DocumentBrowserView::selectDocumentKey(const qelt::data::FolderKey& folderKey)
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_user_id(Registry::instance()->getUser().user_id());
    request.set_document_folder_id(FolderKeyReader(folderKey).folderId());
    selectDocumentKey(request, KeyListTag);
}

void DocumentBrowserView::selectDocumentKey(qelt::data::SelectDocumentKeyRequest& request, int tag)
{
    send(op::SelectDocumentKey, tag, request,
        request.has_document_key_document_name() ? shown(request.document_key_document_name()) : QString());
}

// Creating.

void DocumentBrowserView::newFolder()
{
    int current = 0;
    if (!currentFolderId(current))
        return;
    CreateFolderDialog dialog(this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.getFolderName();
    if (name.isEmpty()) {
        modal::warning(this, tr("NewFolder"), tr("FolderNameIsEmptyWarning"), QMessageBox::Ok);
        return;
    }
    qelt::data::InsertFolderRequest request;
    qelt::data::Folder* folder = request.mutable_folder();
    folder->set_folder_user_id(Registry::instance()->getUser().user_id());
    folder->set_folder_parent_id(current);
    folder->set_folder_name(name.toStdString());
    folder->set_folder_description(dialog.getFolderDescription().toStdString());
    folder->set_folder_properties(0);
    folder->set_folder_creation_date(nowUtcDbText());
    qelt::data::SecurityDescriptor* descriptor = folder->mutable_folder_security_descriptor();
    descriptor->set_active(1);
    descriptor->set_active_region(std::string());
    descriptor->set_active_from("00:00:00");
    descriptor->set_active_to("00:00:00");
    descriptor->set_audits(0);
    descriptor->set_password(std::string());
    descriptor->set_permissions(0);
    descriptor->set_session_duration(0);
    descriptor->set_expiration_date(DbTimestamp::m_MaxTimestamp);
    descriptor->set_expiration_action(0);
    send(op::InsertFolder, PlainTag, request, name);
}

void DocumentBrowserView::newDocument()
{
    int current = 0;
    if (!currentFolderId(current))
        return;
    CreateDocumentDialog dialog(this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.getDocumentName();
    if (name.isEmpty()) {
        modal::warning(this, tr("NewDocument"), tr("DocumentNameIsEmptyWarning"), QMessageBox::Ok);
        return;
    }
    qelt::data::InsertDocumentRequest request;
    qelt::data::Document* document = request.mutable_document();
    {
        const DocumentWriter writer(*document, DocumentProxy::InitializeGranted);
    }
    document->set_document_user_id(Registry::instance()->getUser().user_id());
    document->set_document_folder_id(current);
    document->set_document_name(name.toStdString());
    document->set_document_description(dialog.getDocumentDescription().toStdString());
    send(op::InsertDocument, PlainTag, request, name);
}

// Renaming and redescribing.

namespace {

// Asks for a new text; the trimmed text, or nothing when the user cancelled.
bool askText(QWidget* parent, const QString& title, const QString& label, const QString& value, QString& text)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setWindowIcon(QIcon(QStringLiteral(":icons/32x32/edit.png")));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(value);
    if (modal::exec(dialog) != QDialog::Accepted)
        return false;
    text = dialog.textValue().trimmed();
    return true;
}

} // namespace

void DocumentBrowserView::renameFolder(const qelt::data::Folder& folder)
{
    QString name;
    if (!askText(this, tr("RenameFolderDialogWindowTitle"), tr("NewFolderName:"), shown(folder.folder_name()),
            name))
        return;
    if (name.isEmpty()) {
        modal::warning(this, tr("RenameFolder"), tr("FolderNameIsEmptyWarning"), QMessageBox::Ok);
        return;
    }
    qelt::data::UpdateFolderRequest request;
    request.mutable_folder()->set_folder_id(folder.folder_id());
    request.mutable_folder()->set_folder_name(name.toStdString());
    send(op::UpdateFolder, RenameFolderTag, request, shown(folder.folder_name()));
}

void DocumentBrowserView::redescribeFolder(const qelt::data::Folder& folder)
{
    QString description;
    if (!askText(this, tr("RedescribeFolderDialogWindowTitle"), tr("NewFolderDescription:"),
            shown(folder.folder_description()), description))
        return;
    if (description.isEmpty()) {
        modal::warning(this, tr("RedescribeFolder"), tr("FolderDescriptionIsEmptyWarning"), QMessageBox::Ok);
        return;
    }
    qelt::data::UpdateFolderRequest request;
    request.mutable_folder()->set_folder_id(folder.folder_id());
    request.mutable_folder()->set_folder_description(description.toStdString());
    send(op::UpdateFolder, RedescribeFolderTag, request, shown(folder.folder_name()));
}

void DocumentBrowserView::renameDocument(const qelt::data::Document& document)
{
    QString name;
    if (!askText(this, tr("RenameDocumentDialogWindowTitle"), tr("NewDocumentName:"),
            shown(document.document_name()), name))
        return;
    if (name.isEmpty()) {
        modal::warning(this, tr("RenameDocument"), tr("DocumentNameIsEmptyWarning"), QMessageBox::Ok);
        return;
    }
    qelt::data::UpdateDocumentRequest request;
    request.mutable_document()->set_document_id(document.document_id());
    request.mutable_document()->set_document_name(name.toStdString());
    send(op::UpdateDocument, RenameDocumentTag, request, shown(document.document_name()));
}

void DocumentBrowserView::redescribeDocument(const qelt::data::Document& document)
{
    QString description;
    if (!askText(this, tr("RedescribeDocumentDialogWindowTitle"), tr("NewDocumentDescription:"),
            shown(document.document_description()), description))
        return;
    if (description.isEmpty()) {
        modal::warning(
            this, tr("RedescribeDocument"), tr("DocumentDescriptionIsEmptyWarning"), QMessageBox::Ok);
        return;
    }
    // Only the id and the new description: what else the item holds is the listing's, and a
    // save made since by the owner's other session or a key holder must stay.
    qelt::data::UpdateDocumentRequest request;
    request.mutable_document()->set_document_id(document.document_id());
    request.mutable_document()->set_document_description(description.toStdString());
    send(op::UpdateDocument, RedescribeDocumentTag, request, shown(document.document_name()));
}

// Moving.

void DocumentBrowserView::moveFolder(const qelt::data::Folder& folder)
{
    int current = 0;
    if (currentFolderId(current))
        moveFolder(folder, current);
}

void DocumentBrowserView::moveFolder(const qelt::data::Folder& folder, int folderId)
{
    // A move carries the id and the new parent alone, so that nothing listed earlier is written
    // back.
    qelt::data::UpdateFolderRequest request;
    request.mutable_folder()->set_folder_id(folder.folder_id());
    request.mutable_folder()->set_folder_parent_id(folderId);
    send(op::UpdateFolder, MoveFolderTag, request, shown(folder.folder_name()));
}

void DocumentBrowserView::moveDocument(const qelt::data::Document& document)
{
    int current = 0;
    if (currentFolderId(current))
        moveDocument(document, current);
}

void DocumentBrowserView::moveDocument(const qelt::data::Document& document, int folderId)
{
    // A move carries the id and the new folder alone, so that nothing listed earlier is written
    // back.
    qelt::data::UpdateDocumentRequest request;
    request.mutable_document()->set_document_id(document.document_id());
    request.mutable_document()->set_document_folder_id(folderId);
    send(op::UpdateDocument, MoveDocumentTag, request, shown(document.document_name()));
}

// Deleting.

namespace {

bool confirmDelete(
    QWidget* parent, const QString& title, const char* iconName, const QString& text, const QString& name)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setWindowIcon(icon(iconName));
    box.setInformativeText(richName(name));
    box.setDefaultButton(QMessageBox::Cancel);
    return modal::exec(box) == QMessageBox::Ok;
}

} // namespace

void DocumentBrowserView::deleteFolder(const qelt::data::Folder& folder)
{
    if (!confirmDelete(this, tr("DeleteFolderWindowTitle"), "folder3_delete.png",
            tr("DeleteFolderConfirmation"), shown(folder.folder_name())))
        return;
    qelt::data::DeleteFolderRequest request;
    request.set_folder_id(folder.folder_id());
    // The audit record of the delete names the folder.
    request.set_folder_name(folder.folder_name());
    send(op::DeleteFolder, PlainTag, request, shown(folder.folder_name()));
}

void DocumentBrowserView::deleteDocument(const qelt::data::Document& document)
{
    if (!confirmDelete(this, tr("DeleteDocumentWindowTitle"), "document_empty_delete.png",
            tr("DeleteDocumentConfirmation"), shown(document.document_name())))
        return;
    qelt::data::DeleteDocumentRequest request;
    request.set_document_id(document.document_id());
    request.set_document_name(document.document_name());
    send(op::DeleteDocument, PlainTag, request, shown(document.document_name()));
}

// Clipboard.

void DocumentBrowserView::copyDocument(const qelt::data::Document& document)
{
    QApplication::clipboard()->setMimeData(itemmimedata::fromDocument(document), QClipboard::Clipboard);
}

void DocumentBrowserView::pasteItem()
{
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasFormat(QLatin1String(MainPaneListWidget::DocumentMimeType)))
        return;
    // Another program may have put anything under our format.
    const std::optional<qelt::data::Document> pasted = itemmimedata::document(data);
    if (!pasted) {
        QMessageBox box(
            QMessageBox::Warning, tr("PasteItem"), tr("ClipboardHoldsNoDocument"), QMessageBox::Ok, this);
        modal::exec(box);
        return;
    }
    int current = 0;
    if (!currentFolderId(current) || DbId(current).null())
        return;
    // The clipboard only names the document: it is read again, as the logged-on user may read it.
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(pasted->document_id());
    send(op::SelectDocument, PasteDocumentTag, request, shown(pasted->document_name()));
}

// Searching.

void DocumentBrowserView::folderDocumentSearch()
{
    const QListWidgetItem* selected = m_sidePane->getSelectedListWidgetItem();
    if (!selected)
        return;
    if (selected->type() == HomeFolderItemType || selected->type() == FolderItemType)
        folderDocumentSearch(selected->data(FolderRole).value<qelt::data::Folder>());
    else if (selected->type() == FolderKeyItemType)
        folderKeyDocumentSearch(selected->data(FolderKeyRole).value<qelt::data::FolderKey>());
}

void DocumentBrowserView::folderDocumentSearch(const qelt::data::Folder& folder)
{
    FolderDocumentSearchDialog dialog(folder, this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const qelt::data::Documents documents = dialog.selectedDocuments();
    for (const qelt::data::Document& document : documents.document())
        openDocument(document);
}

void DocumentBrowserView::folderKeyDocumentSearch(const qelt::data::FolderKey& folderKey)
{
    FolderKeyDocumentSearchDialog dialog(folderKey, this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const qelt::data::DocumentKeys keys = dialog.selectedDocumentKeys();
    // A passcode prompt runs an event loop in which the window may close (its session may end).
    for (const qelt::data::DocumentKey& key : keys.document_key()) {
        if (isClosing())
            return;
        openDocumentKey(key);
    }
}
