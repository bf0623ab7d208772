// The document editor window: its construction, options and security. What it learns and its
// saving and closing are in documenteditorview_saving.cpp, the audit records of exports,
// printing and the clipboard and the revision history in documenteditorview_commands.cpp, the
// web-page URLs in documenteditorview_urls.cpp.

#include "documenteditorview.h"

#include "documenteditoroptions_p.h"
#include "documenteditoroptionsdialog.h"
#include "documenteditorview_p.h"
#include "sessionduration.h"
#include "urldockwidget.h"
#include "urllistwidget.h"

#include "client/component/buscodes.h"
#include "client/view/savedtext_p.h"
#include "client/view/storedrecord_p.h"
#include "core/lib/registry.h"
#include "core/proxy/documentkeyproxy.h"
#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeywriter.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/settings.h"
#include "gui/utils.h"
#include "gui/editor/textdocument.h"
#include "gui/window/accessibility.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"
#include "network/messagedispatcher.h"

#include "documentkey3.pb.h"
#include "opcode.h"
#include "tag.h"

#include <QAction>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using namespace documenteditor;
using editoroptions::readArea;
using editoroptions::readBool;

namespace {

const QSize DefaultSize(640, 480);
const QPoint DefaultPosition(64, 48);

// True for exactly one of left (1), right (2), top (4) or bottom (8), the values Qt::ToolBarArea
// and Qt::DockWidgetArea share. A combination such as 3, or 0, is refused, so what passes can be
// cast to either enum.
bool isArea(int area)
{
    return area == 1 || area == 2 || area == 4 || area == 8;
}

// The descriptor a window opened through the key enforces. A key fixed to a previous revision
// lends a text that is no longer the document's: a save of it would replace the current text, so
// such a key reads only, whatever its word says (a key an older client or another program made
// may have Update too). What else it allows (copy, export, print) stays.
qelt::data::SecurityDescriptor lentDescriptor(const qelt::data::DocumentKey& key)
{
    if (!DocumentKeyReader(key).documentRevisionValid())
        return key.document_key_security_descriptor();
    // The writer works on a key, so the descriptor is copied into a scratch key, Update is cleared
    // there and the result is taken out again. The caller's key stays as it was, which the
    // constructor relies on when it asks what the key itself says.
    qelt::data::DocumentKey scratch;
    *scratch.mutable_document_key_security_descriptor() = key.document_key_security_descriptor();
    DocumentKeyWriter(scratch, DocumentKeyProxy::InitializeNone)
        .setPermission(DocumentKeyProxy::PermissionUpdate, false);
    return scratch.document_key_security_descriptor();
}

} // namespace

DocumentEditorView::DocumentEditorView(const qelt::data::Document& document, QWidget* parent)
    : DocumentEditorView(document, document.document_security_descriptor(), parent)
{ }

// Opens the document a key lends, under lentDescriptor(key) in place of the document's own
// descriptor. The delegated constructor has finished before this body runs, so nothing it does
// while building the window may count on m_keyHolder or m_fixedRevision being set from the key.
DocumentEditorView::DocumentEditorView(const qelt::data::DocumentKey& key, QWidget* parent)
    : DocumentEditorView(key.document_key_document(), lentDescriptor(key), parent)
{
    // Reads the key as it came, not m_descriptor: lentDescriptor has already taken Update out of
    // the latter for a fixed revision, so the test below would fail on it and the notice would not
    // appear.
    const DocumentKeyReader reader(key);
    m_keyHolder = key.document_key_user().user_id();
    m_fixedRevision = reader.documentRevisionValid();
    // The holder whose key says he may update learns why the text does not take his typing.
    if (m_fixedRevision && reader.permission(DocumentKeyProxy::PermissionView)
        && reader.permission(DocumentKeyProxy::PermissionUpdate)) {
        auto* state = new QLabel(tr("FixedRevisionReadOnlyStatus"), this);
        state->setObjectName(QStringLiteral("fixedRevisionState"));
        state->setWordWrap(true);
        showState(state);
    }
}

// The constructor the other two end in. The descriptor to enforce is an argument of its own,
// because a key may allow something else than the document does. The list widget takes the
// revision dock as its parent, so the dock must be declared before the list in the class.
DocumentEditorView::DocumentEditorView(
    const qelt::data::Document& document, const qelt::data::SecurityDescriptor& descriptor, QWidget* parent)
    : TextEditorView<DocumentEditor>(parent)
    , m_document(document)
    , m_textDocument(new TextDocument(this))
    , m_urlDockWidget(new UrlDockWidget(this))
    , m_revisionDockWidget(new QDockWidget(this))
    , m_revisionListWidget(new QListWidget(m_revisionDockWidget))
    , m_sessionDuration(std::make_unique<SessionDuration>(this))
    , m_revisionTextDocument(new TextDocument(this))
    , m_optionsAction(new QAction(Linguist::tr("Options"), this))
    , m_descriptor(descriptor)
    , m_baseRevision(document.sys_period().from())
    , m_baseBody(document.document_body())
    , m_toldRevisionAction(new QAction(tr("OpenToldRevision"), this))
{
    m_lastRead.start();
    // m_savedText reaches the window through these four hooks. The text hook names m_textDocument
    // and not the editor's current document, which is the revision copy while the history is open;
    // a save must not pick up that copy.
    SavedText<qelt::data::Document>::Hooks saving;
    saving.read = [this] { return readStored(); };
    saving.body
        = [](const qelt::data::Document& document) -> const std::string& { return document.document_body(); };
    saving.text = [this] { return m_textDocument; };
    saving.take = [this](const qelt::data::Document& stored, bool whole) {
        qelt::data::Document read = stored;
        if (whole) {
            m_document = read;
            // A read-back finds the window's own save stored, or another session's text.
            judgeRevisions(m_sentBody, {stored});
        } else {
            // MergeFrom overwrites a field only where the source has it set. Clearing the body
            // first therefore keeps the body m_document already holds, while the other fields set
            // in the record are taken over.
            read.clear_document_body();
            m_document.MergeFrom(read);
        }
        setCaption(m_textDocument->isModified());
        // An open history lists what the store holds now, whichever window is active when the
        // read-back runs and whether or not its dock is tabbed behind another; a closed one lists
        // it when it opens.
        if (whole && m_revisionDockWidget->toggleViewAction()->isChecked())
            listRevisions();
    };
    m_savedText = std::make_unique<SavedText<qelt::data::Document>>(this, std::move(saving));
    m_urlDockWidget->setObjectName(QStringLiteral("UrlAttachmentsDockWidget"));
    m_revisionDockWidget->setObjectName(QStringLiteral("RevisionHistoryDockWidget"));
    m_revisionListWidget->setObjectName(QStringLiteral("revisionListWidget"));
    m_revisionListWidget->setAccessibleName(tr("RevisionsName"));
    m_editor->setAccessibleName(tr("DocumentTextName"));
    m_optionsAction->setObjectName(QStringLiteral("Options"));
    const struct
    {
        QAction* action;
        const char* key;
    } keys[] = {
        {m_saveAction, "Save"},
        {m_closeAction, "Close"},
        {m_exportToTextFileAction, "ExportToTextFile"},
        {m_exportToPdfFileAction, "ExportToPdfFile"},
        {m_printAction, "Print"},
        {m_printPreviewAction, "PrintPreview"},
        {m_undoAction, "Undo"},
        {m_redoAction, "Redo"},
        {m_cutAction, "Cut"},
        {m_copyAction, "Copy"},
        {m_pasteAction, "Paste"},
        {m_selectAllAction, "SelectAll"},
        {m_findAction, "Find"},
        {m_replaceAction, "Replace"},
        {m_boldAction, "Bold"},
        {m_italicAction, "Italic"},
        {m_underlineAction, "Underline"},
        {m_alignLeftAction, "AlignLeft"},
        {m_alignCenterAction, "AlignCenter"},
        {m_alignRightAction, "AlignRight"},
        {m_alignJustifyAction, "AlignJustify"},
        {m_increaseIndentAction, "IncreaseIndent"},
        {m_decreaseIndentAction, "DecreaseIndent"},
        {m_insertHorizontalRulerAction, "InsertHorizontalRuler"},
        {m_insertTableAction, "InsertTable"},
        {m_insertPictureAction, "InsertPicture"},
        {m_noTextListAction, "NoTextList"},
        {m_insertRowsAction, "InsertRows"},
        {m_insertColumnsAction, "InsertColumns"},
        {m_setColumnWidthAction, "SetColumnWidth"},
        {m_deleteRowsAction, "DeleteRows"},
        {m_deleteColumnsAction, "DeleteColumns"},
        {m_checkSpellingAction, "CheckSpelling"},
    };
    for (const auto& entry : keys) {
        // A name the action already has is kept; the table only fills empty ones.
        if (entry.action->objectName().isEmpty())
            entry.action->setObjectName(QLatin1String(entry.key));
    }

    // Added before the menus are initialized: initializeEditorToolsMenu puts a separator in front
    // of this action, so it has to be in the menu by then.
    m_toolsMenu->addAction(m_optionsAction);
    connect(m_optionsAction, &QAction::triggered, this, &DocumentEditorView::options);

    // The order matters towards the end. The docks' toggles are connected and the history's
    // descriptor is built before updateOptions moves the docks, and updateOptions comes before
    // setSecurity, because it sets the placed flags that enableToolBars and enableDockWidgets read
    // to decide what may be shown.
    initializeWindow();
    initializeEditorFileMenu();
    initializeEditMenu();
    initializeEditorViewMenu();
    initializeTableMenu();
    initializeInsertMenu();
    initializeFormatMenu();
    initializeEditorToolsMenu();
    initializeStandardToolBar();
    initializeFormattingToolBar();
    initializeIconToolBar();
    initializeDocumentEditor();
    initializeUrlAttachmentsDockWidget();
    initializeRevisionHistoryDockWidget();
    initializeRevisionTextSecurityDescriptor();
    updateOptions();
    setSecurity(m_descriptor);
    // Save offers the document's own text, changed, to a user who may update it, while no save
    // of it is on its way.
    writes().add(m_saveAction,
        [this] { return m_textDocument->isModified() && mayUpdate() && (!m_save || m_save->stored); });
    // The web pages of the document: its owner adds them, and describes or removes the one
    // selected.
    const auto urlSelected = [this] {
        return !m_urlDockWidget->isReadOnly() && !m_urlDockWidget->urlListWidget()->selectedItems().isEmpty();
    };
    writes().add(
        m_urlDockWidget->button(UrlDockWidget::AddButton), [this] { return !m_urlDockWidget->isReadOnly(); });
    writes().add(m_urlDockWidget->button(UrlDockWidget::EditButton), urlSelected);
    writes().add(m_urlDockWidget->button(UrlDockWidget::RemoveButton), urlSelected);
    // Edit and Remove depend on the selection, so the gate must test its conditions again whenever
    // it changes.
    connect(
        m_urlDockWidget->urlListWidget(), &QListWidget::itemSelectionChanged, &writes(), &WriteGate::update);
}

// Cuts the connections that could call back into a half-destroyed window, then stores the geometry
// while the window still exists, and last lets the session duration go, which was built with this
// window as its argument.
DocumentEditorView::~DocumentEditorView()
{
    // The docks hide while the window's children go; their toggles must not reach a window that
    // is being destroyed.
    disconnect(m_urlDockWidget->toggleViewAction(), nullptr, this, nullptr);
    disconnect(m_revisionDockWidget->toggleViewAction(), nullptr, this, nullptr);
    disconnect(m_textDocument, nullptr, this, nullptr);
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
    m_sessionDuration.reset();
}

const qelt::data::Document& DocumentEditorView::getDocument() const
{
    return m_document;
}

// Compares the registry's user with the user recorded in m_document, so the answer follows the
// last record read. A key holder who is not the document's user gets false, whatever the key
// allows, and with it no revision history and a read-only list of web pages.
bool DocumentEditorView::isOwner() const
{
    return Registry::instance()->getUser().user_id() == m_document.document_user_id();
}

// A window opened through a key goes on reading through the key's holder; 0 in m_keyHolder stands
// for a window without one.
Pending<storedrecord::Stored<qelt::data::Document>> DocumentEditorView::readStored() const
{
    if (m_keyHolder != 0)
        return storedrecord::lentDocument(m_document.document_id(), m_keyHolder);
    return storedrecord::document(m_document.document_id());
}

// Asks m_descriptor, not the descriptor setSecurity applied last. Opening the history therefore
// does not change the answer, and Save can still store the edited text behind the read-only view.
// Update without View does not count.
bool DocumentEditorView::mayUpdate() const
{
    qelt::data::DocumentKey scratch;
    *scratch.mutable_document_key_security_descriptor() = m_descriptor;
    const DocumentKeyReader reader(scratch);
    return reader.permission(DocumentKeyProxy::PermissionView)
        && reader.permission(DocumentKeyProxy::PermissionUpdate);
}

// A document named Plan is captioned "Plan*" while it has unsaved changes and "Plan" otherwise,
// together with the server's name.
void DocumentEditorView::setCaption(bool modified)
{
    setWindowCaption(QStringLiteral("%1%2").arg(utils::ShownText(m_document.document_name()),
                         modified ? QStringLiteral("*") : QString()),
        QString::fromStdString(MessageDispatcher::getServerName()), QString());
}

void DocumentEditorView::initializeWindow()
{
    setCaption(false);
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/document_text.png")));
    setCentralWidget(m_editor);
    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, DefaultSize, DefaultPosition);
}

// Exporting and printing go in a circle. An action runs a method of the window, the window's own
// signals reach the editor, and the editor's signals with the bytes come back to the window.
// Connecting an action straight to the editor would pass over the window's method.
void DocumentEditorView::initializeEditorFileMenu()
{
    AbstractTextEditorView::initializeFileMenu();
    connect(m_saveAction, &QAction::triggered, this, [this] { saveDocument(tag::Save); });
    connect(
        m_exportToTextFileAction, &QAction::triggered, this, &DocumentEditorView::exportDocumentToTextFile);
    connect(m_exportToPdfFileAction, &QAction::triggered, this, &DocumentEditorView::exportDocumentToPdfFile);
    connect(m_printAction, &QAction::triggered, this, &DocumentEditorView::printDocument);
    connect(m_printPreviewAction, &QAction::triggered, this, &DocumentEditorView::printPreviewDocument);
    connect(this, &DocumentEditorView::exportToTextFile, m_editor, &AbstractTextReader::exportToTextFile);
    connect(this, &DocumentEditorView::exportToPdfFile, m_editor, &AbstractTextReader::exportToPdfFile);
    connect(this, &DocumentEditorView::print, m_editor, &AbstractTextReader::print);
    connect(this, &DocumentEditorView::printPreview, m_editor, &AbstractTextReader::printPreview);
    connect(m_editor, &AbstractTextReader::exportBytesToTextFile, this,
        &DocumentEditorView::exportBytesToTextFile);
    connect(
        m_editor, &AbstractTextReader::exportBytesToPdfFile, this, &DocumentEditorView::exportBytesToPdfFile);
    connect(m_editor, &AbstractTextReader::printBytes, this, &DocumentEditorView::printBytes);
}

// The clipboard follows the same circle as the exports: action, window, editor, and back to the
// window with the bytes.
void DocumentEditorView::initializeEditMenu()
{
    AbstractTextEditorView::initializeEditMenu();
    connect(m_cutAction, &QAction::triggered, this, &DocumentEditorView::cutDocumentToClipboard);
    connect(m_copyAction, &QAction::triggered, this, &DocumentEditorView::copyDocumentToClipboard);
    connect(m_pasteAction, &QAction::triggered, this, &DocumentEditorView::pasteDocumentFromClipboard);
    connect(this, &DocumentEditorView::cutToClipboard, m_editor, &AbstractTextEditor::cutToClipboard);
    connect(this, &DocumentEditorView::copyToClipboard, m_editor, &AbstractTextReader::copyToClipboard);
    connect(this, &DocumentEditorView::pasteFromClipboard, m_editor, &AbstractTextEditor::pasteFromClipboard);
    connect(
        m_editor, &AbstractTextEditor::cutBytesToClipboard, this, &DocumentEditorView::cutBytesToClipboard);
    connect(
        m_editor, &AbstractTextReader::copyBytesToClipboard, this, &DocumentEditorView::copyBytesToClipboard);
    connect(m_editor, &AbstractTextEditor::pasteBytesFromClipboard, this,
        &DocumentEditorView::pasteBytesFromClipboard);
}

void DocumentEditorView::initializeEditorViewMenu()
{
    AbstractTextEditorView::initializeViewMenu();
    // These are the toggle actions Qt gives each bar and dock, so a tick in the menu follows the
    // real visibility, and disabling such an action also disables its menu entry.
    const struct
    {
        QAction* action;
        const char* statusTip;
    } toggles[] = {
        {m_standardToolBar->toggleViewAction(), QT_TR_NOOP("ViewStandardToolBarStatusTip")},
        {m_formattingToolBar->toggleViewAction(), QT_TR_NOOP("ViewFormattingToolBarStatusTip")},
        {m_iconToolBar->toggleViewAction(), QT_TR_NOOP("ViewIconToolBarStatusTip")},
        {m_urlDockWidget->toggleViewAction(), QT_TR_NOOP("ViewUrlAttachmentsDockWidgetStatusTip")},
        {m_revisionDockWidget->toggleViewAction(), QT_TR_NOOP("ViewRevisionHistoryDockWidgetStatusTip")},
    };
    for (const auto& toggle : toggles) {
        toggle.action->setStatusTip(tr(toggle.statusTip));
        m_viewMenu->addAction(toggle.action);
    }
    // The revision of another session's that a save or a read told of, open again after the user
    // ignored it; off until one was told.
    m_toldRevisionAction->setObjectName(QStringLiteral("OpenToldRevision"));
    m_toldRevisionAction->setStatusTip(tr("OpenToldRevisionStatusTip"));
    m_toldRevisionAction->setEnabled(false);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_toldRevisionAction);
    connect(m_toldRevisionAction, &QAction::triggered, this, &DocumentEditorView::openToldRevision);
}

void DocumentEditorView::initializeEditorToolsMenu()
{
    AbstractTextEditorView::initializeToolsMenu();
    m_toolsMenu->insertSeparator(m_optionsAction);
}

void DocumentEditorView::initializeFormattingToolBar()
{
    AbstractTextEditorView::initializeFormattingToolBar();
}

void DocumentEditorView::initializeIconToolBar()
{
    AbstractTextEditorView::initializeIconToolBar();
}

// The text is loaded and marked unmodified before modificationChanged is connected, so loading
// does not reach the window as an edit. Connecting first could report a change that nobody typed.
void DocumentEditorView::initializeDocumentEditor()
{
    m_editor->setDocument(m_textDocument);
    m_textDocument->setHtml(decodeHtml(m_document.document_body()));
    m_textDocument->setModified(false);
    m_editor->setFocus();
    connect(
        m_textDocument, &QTextDocument::modificationChanged, this, &DocumentEditorView::modificationChanged);
}

void DocumentEditorView::initializeUrlAttachmentsDockWidget()
{
    // The document's name is escaped because the title also labels the menu action, where the
    // ampersand in a name such as "R&D" would be taken as a shortcut mark.
    accessibility::setToggledTitle(m_urlDockWidget, m_urlDockWidget->toggleViewAction(),
        QStringLiteral("%1 %2 %3")
            .arg(tr("UrlAttachments"), tr("for"),
                accessibility::escapeMnemonic(utils::ShownText(m_document.document_name()))));
    m_urlDockWidget->setAllowedAreas(Qt::BottomDockWidgetArea);
    // Closable only: the user can neither drag nor float the dock. updateOptions takes it out of
    // the area given here and puts it where the stored options say.
    m_urlDockWidget->setFeatures(QDockWidget::DockWidgetClosable);
    addDockWidget(Qt::BottomDockWidgetArea, m_urlDockWidget);
    connect(m_urlDockWidget->toggleViewAction(), &QAction::toggled, this,
        &DocumentEditorView::toggleUrlAttachments);
    connect(
        m_urlDockWidget, qOverload<const Url&>(&UrlDockWidget::loadUrl), this, &DocumentEditorView::loadUrl);
    connect(m_urlDockWidget, &UrlDockWidget::newUrl, this, &DocumentEditorView::newUrl);
    connect(
        m_urlDockWidget, qOverload<const Url&>(&UrlDockWidget::editUrl), this, &DocumentEditorView::editUrl);
    connect(m_urlDockWidget, qOverload<QListWidgetItem*>(&UrlDockWidget::removeUrl), this,
        &DocumentEditorView::removeUrl);
    connect(
        this, &DocumentEditorView::addUrl, m_urlDockWidget, qOverload<const Url&>(&UrlDockWidget::addUrl));
}

// The dock is not added to the window here; updateOptions does that once it has read the area.
// Opening and closing the dock is what starts and ends the history, through the signal of its
// toggle, and a click on an entry loads that revision's text.
void DocumentEditorView::initializeRevisionHistoryDockWidget()
{
    accessibility::setToggledTitle(m_revisionDockWidget, m_revisionDockWidget->toggleViewAction(),
        QStringLiteral("%1 %2 %3")
            .arg(tr("RevisionHistory"), tr("for"),
                accessibility::escapeMnemonic(utils::ShownText(m_document.document_name()))));
    m_revisionDockWidget->setWidget(m_revisionListWidget);
    m_revisionDockWidget->setFeatures(QDockWidget::DockWidgetClosable);
    connect(m_revisionDockWidget->toggleViewAction(), &QAction::toggled, this,
        &DocumentEditorView::toggleRevisionHistory);
    connect(m_revisionListWidget, &QListWidget::itemClicked, this, &DocumentEditorView::revisionClicked);
}

// Builds the descriptor that setSecurity applies while the history is open: the text can be seen
// and copied but not changed, exported or printed. It does not depend on m_descriptor, so an owner
// who may update the document still gets a read-only view of its past.
void DocumentEditorView::initializeRevisionTextSecurityDescriptor()
{
    qelt::data::DocumentKey scratch;
    DocumentKeyWriter writer(scratch, DocumentKeyProxy::InitializeNone);
    writer.setPermission(DocumentKeyProxy::PermissionView, true);
    writer.setPermission(DocumentKeyProxy::PermissionCopyToClipboard, true);
    writer.setPermission(DocumentKeyProxy::PermissionUpdate, false);
    writer.setPermission(DocumentKeyProxy::PermissionCopyFromClipboard, false);
    writer.setPermission(DocumentKeyProxy::PermissionExportText, false);
    writer.setPermission(DocumentKeyProxy::PermissionExportPdf, false);
    writer.setPermission(DocumentKeyProxy::PermissionPrint, false);
    m_revisionTextSecurityDescriptor = scratch.document_key_security_descriptor();
}

// Options.

void DocumentEditorView::updateOptions()
{
    // Everything is taken out first and added again, so the same code serves the first layout and
    // a later change of the options. Qt hides what it removes, which is why the visibility is set
    // again at the end.
    removeToolBar(m_standardToolBar);
    removeToolBar(m_formattingToolBar);
    removeToolBar(m_iconToolBar);
    removeDockWidget(m_urlDockWidget);
    removeDockWidget(m_revisionDockWidget);

    // The order of the rows is the order of the bars within an area. With the defaults all three
    // go to the top: the standard bar, then the formatting bar followed by a break, so these two
    // share the first row and the icon bar starts the second.
    const struct
    {
        QToolBar* toolBar;
        const char* area;
        const char* toolBarBreak;
        bool breakDefault;
        // Points at the member flag that keeps the result, because enableToolBars needs it again
        // later.
        bool* placed;
    } toolBars[] = {
        {m_standardToolBar, "StandardToolBarArea", "StandardToolBarBreak", false, &m_standardToolBarPlaced},
        {m_formattingToolBar, "FormattingToolBarArea", "FormattingToolBarBreak", true,
            &m_formattingToolBarPlaced},
        {m_iconToolBar, "IconToolBarArea", "IconToolBarBreak", false, &m_iconToolBarPlaced},
    };
    for (const auto& entry : toolBars) {
        const int area = readArea(entry.area, 4);
        *entry.placed = isArea(area);
        if (!*entry.placed)
            continue;
        addToolBar(Qt::ToolBarArea(area), entry.toolBar);
        if (readBool(entry.toolBarBreak, entry.breakDefault))
            addToolBarBreak(Qt::ToolBarArea(area));
    }
    const int urlArea = readArea("UrlAttachmentsDockWidgetArea", 8);
    m_urlDockPlaced = isArea(urlArea);
    if (m_urlDockPlaced)
        addDockWidget(Qt::DockWidgetArea(urlArea), m_urlDockWidget);
    const int revisionArea = readArea("RevisionHistoryDockWidgetArea", 1);
    if (isArea(revisionArea))
        addDockWidget(Qt::DockWidgetArea(revisionArea), m_revisionDockWidget);

    // A bar is shown only if it has a place and its option asks for it. The defaults must match
    // those of the options dialog, or the dialog would show a choice the window does not follow.
    m_standardToolBar->setVisible(m_standardToolBarPlaced && readBool("StandardToolBarDisplay", true));
    m_formattingToolBar->setVisible(m_formattingToolBarPlaced && readBool("FormattingToolBarDisplay", true));
    m_iconToolBar->setVisible(m_iconToolBarPlaced && readBool("IconToolBarDisplay", false));
    m_urlDockWidget->setVisible(m_urlDockPlaced && readBool("UrlAttachmentsDockWidgetDisplay", false));
    // The history starts closed whatever is stored. Hiding an open history dock, here or by its
    // removal above, switches its toggle off, and toggleRevisionHistory then puts the edited text
    // and m_descriptor back.
    m_revisionDockWidget->hide();
}

void DocumentEditorView::options()
{
    // The dialog has already written the options when it returns Accepted. The question only
    // decides whether the open editors are told now, through the request that
    // DocumentEditorManager turns into EditorOptionsEvent; after No, the next window that opens
    // still reads the new options.
    DocumentEditorOptionsDialog dialog(this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    if (modal::question(this, windowTitle(), tr("ApplyUpdatedOptions?"), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No)
        == QMessageBox::Yes)
        emit deliverRequest(bus::EditorOptionsChangedRequest, tag::Plain, std::string());
}

// Security.

void DocumentEditorView::setSecurity(const qelt::data::SecurityDescriptor& descriptor)
{
    // Applies a descriptor to the whole window. It runs with m_descriptor for the document and
    // with the revision descriptor while the history is open, so it has to take rights away as
    // well as give them. The scratch key is there because DocumentKeyReader reads from a key.
    qelt::data::DocumentKey scratch;
    *scratch.mutable_document_key_security_descriptor() = descriptor;
    const DocumentKeyReader reader(scratch);
    const bool view = reader.permission(DocumentKeyProxy::PermissionView);
    const bool update = reader.permission(DocumentKeyProxy::PermissionUpdate);
    const bool copy = reader.permission(DocumentKeyProxy::PermissionCopyToClipboard);

    if (view) {
        m_editor->show();
        if (update) {
            m_editor->setReadOnly(false);
            m_editor->setTextInteractionFlags(Qt::TextEditorInteraction);
        } else {
            // The flags come after setReadOnly, because on a QTextEdit setReadOnly sets them
            // itself and would leave the text selectable by mouse; without the copy permission the
            // user gets no interaction at all.
            m_editor->setReadOnly(true);
            m_editor->setTextInteractionFlags(copy ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
        }
    } else {
        m_editor->hide();
    }

    // Each part is switched off before permissions switch it on again: enableToolBars and
    // enableActions return early and leave what they skip untouched, so without this a bar or
    // action allowed by the previous descriptor would stay usable.
    setToolBarsEnabled(false);
    enableToolBars(descriptor);
    setDockWidgetsEnabled(false);
    enableDockWidgets(descriptor);
    setActionsEnabled(false);
    enableActions(descriptor);
    // A negative duration is raised to 0 first; cast directly, -1 would become 4294967295 with a
    // 32-bit unsigned int.
    m_sessionDuration->initializeStatus(static_cast<unsigned int>(qMax(0, descriptor.session_duration())));
}

// Only enables bars, so it needs setToolBarsEnabled(false) before it. Nothing comes on without
// View. With View and Print alone the standard bar does, while the formatting and icon bars also
// need Update.
void DocumentEditorView::enableToolBars(const qelt::data::SecurityDescriptor& descriptor)
{
    qelt::data::DocumentKey scratch;
    *scratch.mutable_document_key_security_descriptor() = descriptor;
    const DocumentKeyReader reader(scratch);
    const bool view = reader.permission(DocumentKeyProxy::PermissionView);
    const bool update = reader.permission(DocumentKeyProxy::PermissionUpdate);
    const bool clipboardOrPrint = reader.permission(DocumentKeyProxy::PermissionCopyFromClipboard)
        || reader.permission(DocumentKeyProxy::PermissionCopyToClipboard)
        || reader.permission(DocumentKeyProxy::PermissionPrint);
    if (!view)
        return;
    if (update || clipboardOrPrint) {
        m_standardToolBar->setEnabled(true);
        m_standardToolBar->setVisible(m_standardToolBarPlaced && readBool("StandardToolBarDisplay", true));
    }
    if (update) {
        m_formattingToolBar->setEnabled(true);
        m_formattingToolBar->setVisible(
            m_formattingToolBarPlaced && readBool("FormattingToolBarDisplay", true));
        m_iconToolBar->setEnabled(true);
        m_iconToolBar->setVisible(m_iconToolBarPlaced && readBool("IconToolBarDisplay", false));
    }
}

void DocumentEditorView::setDockWidgetsEnabled(bool enabled)
{
    // The toggle goes with its dock; otherwise the View menu could still open a dock that is
    // switched off.
    for (QDockWidget* dock : {static_cast<QDockWidget*>(m_urlDockWidget), m_revisionDockWidget}) {
        dock->setEnabled(enabled);
        dock->toggleViewAction()->setEnabled(enabled);
    }
}

// The history goes by ownership alone and the list of web pages by View, with changes to it left
// to the owner. Since the revision descriptor includes View, an owner keeps both docks while the
// history is open, and with them the toggle that closes it.
void DocumentEditorView::enableDockWidgets(const qelt::data::SecurityDescriptor& descriptor)
{
    qelt::data::DocumentKey scratch;
    *scratch.mutable_document_key_security_descriptor() = descriptor;
    const bool view = DocumentKeyReader(scratch).permission(DocumentKeyProxy::PermissionView);
    const bool owner = isOwner();

    m_revisionDockWidget->setEnabled(owner);
    m_revisionDockWidget->toggleViewAction()->setEnabled(owner);
    m_urlDockWidget->setReadOnly(!owner);
    m_urlDockWidget->setAcceptDrops(owner);
    // Comes after setReadOnly, because the gate's conditions for the web-page buttons ask
    // isReadOnly.
    writes().update();
    m_urlDockWidget->setEnabled(view);
    m_urlDockWidget->toggleViewAction()->setEnabled(view);
    m_urlDockWidget->setVisible(
        view && m_urlDockPlaced && readBool("UrlAttachmentsDockWidgetDisplay", false));
}

// Works in three steps: options and indenting are set either way, the reading actions need View,
// and the editing ones View and Update together. The two returns leave the remaining actions as
// setActionsEnabled(false) put them, so this must run after it.
void DocumentEditorView::enableActions(const qelt::data::SecurityDescriptor& descriptor)
{
    qelt::data::DocumentKey scratch;
    *scratch.mutable_document_key_security_descriptor() = descriptor;
    const DocumentKeyReader reader(scratch);
    const bool view = reader.permission(DocumentKeyProxy::PermissionView);
    const bool update = view && reader.permission(DocumentKeyProxy::PermissionUpdate);
    const bool paste = reader.permission(DocumentKeyProxy::PermissionCopyFromClipboard);
    const bool copy = reader.permission(DocumentKeyProxy::PermissionCopyToClipboard);

    m_optionsAction->setEnabled(isOwner());
    // Indenting changes the document like any other format.
    m_increaseIndentAction->setEnabled(update);
    m_decreaseIndentAction->setEnabled(update);
    if (!view)
        return;
    m_findAction->setEnabled(true);
    m_selectAllAction->setEnabled(copy);
    m_copyAction->setEnabled(copy);
    m_exportToTextFileAction->setEnabled(reader.permission(DocumentKeyProxy::PermissionExportText));
    m_exportToPdfFileAction->setEnabled(reader.permission(DocumentKeyProxy::PermissionExportPdf));
    m_printAction->setEnabled(reader.permission(DocumentKeyProxy::PermissionPrint));
    m_printPreviewAction->setEnabled(reader.permission(DocumentKeyProxy::PermissionPrint));
    if (!update)
        return;
    // Save is the gate's (initialize).
    for (QAction* action :
        {m_undoAction, m_redoAction, m_replaceAction, m_insertHorizontalRulerAction, m_insertPictureAction,
            m_insertTableAction, m_insertTextListCircleAction, m_insertTextListDiscAction,
            m_insertTextListSquareAction, m_insertTextListDecimalAction, m_insertTextListUpperAlphaAction,
            m_insertTextListLowerAlphaAction, m_insertTextListUpperRomanAction,
            m_insertTextListLowerRomanAction, m_boldAction, m_italicAction, m_underlineAction,
            m_alignLeftAction, m_alignCenterAction, m_alignRightAction, m_alignJustifyAction,
            m_noTextListAction, m_textListCircleAction, m_textListDiscAction, m_textListSquareAction,
            m_textListDecimalAction, m_textListUpperAlphaAction, m_textListLowerAlphaAction,
            m_textListUpperRomanAction, m_textListLowerRomanAction, m_checkSpellingAction})
        action->setEnabled(true);
    for (QWidget* box : std::initializer_list<QWidget*> {m_fontNameComboBox, m_fontSizeComboBox,
             m_fontColorComboBox, m_iconGroupComboBox, m_iconSizeComboBox, m_iconSelectionToolButton})
        box->setEnabled(true);
    setIconMemoryToolButtonsEnabled(true);
    // Cut removes text and puts it on the clipboard, so it needs the copy permission besides
    // Update, which was tested above; paste likewise needs its own permission besides Update.
    m_cutAction->setEnabled(copy);
    m_pasteAction->setEnabled(paste);
}
