// The document editor window: its construction, options and security, the bus, saving and
// closing, the audit records of exports, printing and the clipboard, and the revision history.
// The web-page URLs are in documenteditorview_urls.cpp.

#include "documenteditorview.h"

#include "documenteditoroptions_p.h"
#include "documenteditoroptionsdialog.h"
#include "documenteditorview_p.h"
#include "sessionduration.h"
#include "urldockwidget.h"
#include "urllistwidget.h"

#include "client/component/buscodes.h"
#include "gui/window/directexchange.h"
#include "client/view/savedtext_p.h"
#include "client/view/serverreply_p.h"
#include "client/view/storedrecord_p.h"
#include "core/lib/registry.h"
#include "core/proxy/documentkeyproxy.h"
#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeywriter.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/settings.h"
#include "gui/utils.h"
#include "gui/editor/textdocument.h"
#include "gui/waitcursor.h"
#include "gui/window/accessibility.h"
#include "gui/window/actionjob.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "gui/window/requestledger.h"
#include "gui/replyreason.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include "documentkey3.pb.h"
#include "logeventcopydocumenttoclipboardrequest3.pb.h"
#include "logeventexportdocumenttopdffilerequest3.pb.h"
#include "logeventexportdocumenttotextfilerequest3.pb.h"
#include "logeventpastedocumentfromclipboardrequest3.pb.h"
#include "logeventprintdocumentrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "sysperiod3.pb.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <QAction>
#include <QDockWidget>
#include <QIcon>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringDecoder>
#include <QToolBar>
#include <QToolButton>

using namespace documenteditor;
using editoroptions::readArea;
using editoroptions::readBool;

namespace {

namespace op = common::opcode;
namespace tag = common::tag;

// The largest document body a save sends, in bytes of UTF-8 HTML.
constexpr qsizetype MaximumBodySize = 1048576;

const QSize DefaultSize(640, 480);
const QPoint DefaultPosition(64, 48);

bool isArea(int area)
{
    return area == 1 || area == 2 || area == 4 || area == 8;
}

// The HTML of a stored body, decoded with the character set it declares (UTF-8 by default).
QString decodeHtml(const std::string& body)
{
    const QByteArray bytes = QByteArray::fromStdString(body);
    QStringDecoder decoder(QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

} // namespace

DocumentEditorView::DocumentEditorView(const qelt::data::Document& document, QWidget* parent)
    : DocumentEditorView(document, document.document_security_descriptor(), parent)
{ }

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
{
    SavedText<qelt::data::Document>::Hooks saving;
    saving.read = [this] { return storedrecord::document(m_document.document_id()); };
    saving.body
        = [](const qelt::data::Document& document) -> const std::string& { return document.document_body(); };
    saving.text = [this] { return m_textDocument; };
    saving.take = [this](const qelt::data::Document& stored, bool whole) {
        qelt::data::Document read = stored;
        if (whole) {
            m_document = read;
        } else {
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
        if (entry.action->objectName().isEmpty())
            entry.action->setObjectName(QLatin1String(entry.key));
    }

    m_toolsMenu->addAction(m_optionsAction);
    connect(m_optionsAction, &QAction::triggered, this, &DocumentEditorView::options);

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
    writes().add(m_saveAction, [this] { return m_textDocument->isModified() && mayUpdate() && !m_saving; });
    // The web pages of the document: its owner adds them, and describes or removes the one
    // selected.
    const auto urlSelected = [this] {
        return !m_urlDockWidget->isReadOnly() && !m_urlDockWidget->urlListWidget()->selectedItems().isEmpty();
    };
    writes().add(
        m_urlDockWidget->button(UrlDockWidget::AddButton), [this] { return !m_urlDockWidget->isReadOnly(); });
    writes().add(m_urlDockWidget->button(UrlDockWidget::EditButton), urlSelected);
    writes().add(m_urlDockWidget->button(UrlDockWidget::RemoveButton), urlSelected);
    connect(
        m_urlDockWidget->urlListWidget(), &QListWidget::itemSelectionChanged, &writes(), &WriteGate::update);
}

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

bool DocumentEditorView::isOwner() const
{
    return Registry::instance()->getUser().user_id() == m_document.document_user_id();
}

bool DocumentEditorView::mayUpdate() const
{
    qelt::data::DocumentKey scratch;
    *scratch.mutable_document_key_security_descriptor() = m_descriptor;
    const DocumentKeyReader reader(scratch);
    return reader.permission(DocumentKeyProxy::PermissionView)
        && reader.permission(DocumentKeyProxy::PermissionUpdate);
}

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
    accessibility::setToggledTitle(m_urlDockWidget, m_urlDockWidget->toggleViewAction(),
        QStringLiteral("%1 %2 %3")
            .arg(tr("UrlAttachments"), tr("for"),
                accessibility::escapeMnemonic(utils::ShownText(m_document.document_name()))));
    m_urlDockWidget->setAllowedAreas(Qt::BottomDockWidgetArea);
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
    removeToolBar(m_standardToolBar);
    removeToolBar(m_formattingToolBar);
    removeToolBar(m_iconToolBar);
    removeDockWidget(m_urlDockWidget);
    removeDockWidget(m_revisionDockWidget);

    const struct
    {
        QToolBar* toolBar;
        const char* area;
        const char* toolBarBreak;
        bool breakDefault;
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

    m_standardToolBar->setVisible(m_standardToolBarPlaced && readBool("StandardToolBarDisplay", true));
    m_formattingToolBar->setVisible(m_formattingToolBarPlaced && readBool("FormattingToolBarDisplay", true));
    m_iconToolBar->setVisible(m_iconToolBarPlaced && readBool("IconToolBarDisplay", false));
    m_urlDockWidget->setVisible(m_urlDockPlaced && readBool("UrlAttachmentsDockWidgetDisplay", false));
    m_revisionDockWidget->hide();
}

void DocumentEditorView::options()
{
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
            m_editor->setReadOnly(true);
            m_editor->setTextInteractionFlags(copy ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
        }
    } else {
        m_editor->hide();
    }

    setToolBarsEnabled(false);
    enableToolBars(descriptor);
    setDockWidgetsEnabled(false);
    enableDockWidgets(descriptor);
    setActionsEnabled(false);
    enableActions(descriptor);
    m_sessionDuration->initializeStatus(static_cast<unsigned int>(qMax(0, descriptor.session_duration())));
}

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
    for (QDockWidget* dock : {static_cast<QDockWidget*>(m_urlDockWidget), m_revisionDockWidget}) {
        dock->setEnabled(enabled);
        dock->toggleViewAction()->setEnabled(enabled);
    }
}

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
    writes().update();
    m_urlDockWidget->setEnabled(view);
    m_urlDockWidget->toggleViewAction()->setEnabled(view);
    m_urlDockWidget->setVisible(
        view && m_urlDockPlaced && readBool("UrlAttachmentsDockWidgetDisplay", false));
}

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
    m_cutAction->setEnabled(copy);
    m_pasteAction->setEnabled(paste);
}

// Bus.

void DocumentEditorView::receiveEvent(
    common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
{
    if (majorEvcode == bus::EditorOptionsEvent) {
        if (isOwner())
            updateOptions();
    } else if (majorEvcode == bus::ClockTickEvent) {
        m_sessionDuration->timeoutEventHandler(minorEvcode, event);
    }
}

void DocumentEditorView::recordNews(const RecordNotice& notice)
{
    // Another window changed this document (a rename, a move): keep what it changed, so that the
    // next save does not undo it, and keep the unsaved edits marked as such.
    const auto* changed = notice.as<qelt::data::Document>();
    if (notice.change != RecordNotice::Change::Changed || !changed
        || changed->document_id() != m_document.document_id()) {
        TextEditorView<DocumentEditor>::recordNews(notice);
        return;
    }
    qelt::data::Document carried = *changed;
    carried.clear_document_body();
    m_document.MergeFrom(carried);
    setCaption(m_textDocument->isModified());
}

bool DocumentEditorView::saveEnded(bool saved)
{
    m_saving = false;
    m_savingBody.clear();
    writes().update();
    if (!m_closeWhenSaved)
        return false;
    if (saved && m_textDocument->isModified()) {
        // Typed on while the save was on its way: the close's Save saves what stands now.
        saveDocument(tag::CloseSave);
        return true;
    }
    m_closeWhenSaved = false;
    if (saved) {
        close();
        return true;
    }
    // The save failed and was told. The user chose to close: a close that cannot be refused (the
    // session duration ran out) goes without the edits; otherwise the window stays with them.
    if (!mayStayOpen()) {
        m_textDocument->setModified(false);
        close();
        return true;
    }
    return false;
}

void DocumentEditorView::checkStillStored()
{
    if (isClosing() || recordDeleted() || sessionEnded())
        return;
    // The refusal was told: the read is not the user's action any more.
    const ExchangeFlight::FollowUpScope followUp;
    storedrecord::document(m_document.document_id())
        .then(this, [this](const storedrecord::Stored<qelt::data::Document>& stored) {
            if (!stored.record && stored.missing.gone)
                closeDeletedLater();
        });
}

// Saving and closing. Both look at the document's own text, which the editor does not show while
// the revision history is open.

void DocumentEditorView::saveDocument(int tag)
{
    // One save at a time: a second one would store the text twice. Save is off meanwhile, and a
    // close's Save waits for the answer of the one on its way.
    if (m_saving)
        return;
    if (!m_textDocument->isModified() || !mayUpdate()) {
        saveEnded(!m_textDocument->isModified());
        return;
    }
    // A deleted document has nowhere to go, nor has an ended session: the window says so.
    if (!mayWriteOrTell()) {
        saveEnded(false);
        return;
    }
    m_saving = true;
    writes().update();
    // The save is one action: the read-back of a save whose outcome is unknown, the write, and
    // its one verdict, told once.
    const auto stored = std::make_shared<bool>(false);
    ActionJob::run(
        this,
        [this, tag, stored](const std::shared_ptr<ActionJob>& job) {
            // A save whose outcome is unknown is learnt first: saving again would store a second
            // copy of what may be stored already.
            readBackFirst(job->step<bool>([this, tag, stored, job](bool learnt) {
                if (!learnt)
                    job->refuse({QString(), QString(), replyreason::outcomeUnknown(),
                        RequestLedger::Verdict::Unknown});
                else
                    sendSave(job, tag, stored);
            }));
        },
        [this, stored](const ActionJob::Result&) {
            // A window that closes once its save is answered reads nothing more.
            if (!saveEnded(*stored) && *stored && !closeAsked())
                m_savedText->reread();
        });
}

void DocumentEditorView::sendSave(
    const std::shared_ptr<ActionJob>& job, int tag, const std::shared_ptr<bool>& stored)
{
    // The read-back may have found the text stored, or the document gone.
    if (!m_textDocument->isModified() || recordDeleted() || !mayUpdate()) {
        *stored = !m_textDocument->isModified();
        return;
    }
    const QByteArray html = m_textDocument->toHtml().toUtf8();
    if (html.size() > MaximumBodySize) {
        QMessageBox box(this);
        box.setText(tr("DocumentContainsExcessCharacters").arg(html.size() - MaximumBodySize));
        modal::exec(box);
        return;
    }
    // The id and the text alone: the name, description, folder and descriptor the editor holds
    // are those of when it opened, and a rename, move or new description made since, in this
    // session or another, must stay.
    const std::string body = html.toStdString();
    qelt::data::UpdateDocumentRequest request;
    request.mutable_document()->set_document_id(m_document.document_id());
    request.mutable_document()->set_document_body(body);
    m_savingBody = body;
    job->add<Answer>(requests().send(op::UpdateDocument, tag, request,
                         tr("DocumentNotSaved").arg(utils::ShownText(m_document.document_name())),
                         m_savedText->readBack(body)),
        [this, job, body, stored](const Answer& answer) {
            if (answer.judged.recordGone) {
                // Another session deleted the document: the window treats it as deleted, as after
                // a delete in this client, and the close question tells the user; no second box.
                job->silence();
                closeDeletedLater();
                return;
            }
            if (!answer.done()) {
                // A save whose reply did not come stays marked as not saved until the read-back
                // tells whether the store holds it.
                job->refuse({answer.request.context, QString(), answer.whyNotDone(), answer.verdict()});
                // A refusal that does not say why may be a document that is gone: the store tells.
                if (answer.verdict() == RequestLedger::Verdict::Refused)
                    checkStillStored();
                return;
            }
            // Text typed while the save was on its way is not saved by it.
            m_savedText->markSaved(body);
            setCaption(m_textDocument->isModified());
            *stored = true;
        });
}

void DocumentEditorView::modificationChanged(bool changed)
{
    setCaption(changed);
    writes().update();
}

bool DocumentEditorView::queryClose(CloseReason)
{
    if (!m_textDocument->isModified())
        return true;
    // A save is on its way (Save, or the Save the user chose here before): its answer closes the
    // window, or says why not and keeps the edits. A document that is gone meanwhile can take no
    // save: the question is asked.
    if (m_saving && !recordDeleted() && mayStayOpen())
        m_closeWhenSaved = true;
    // A close that cannot wait (the session duration ran out) does not wait for the save: when
    // the save on its way carries the very text shown, the window goes without a question;
    // otherwise the question is asked.
    if (m_saving && !recordDeleted() && !mayStayOpen() && !m_savingBody.empty()
        && m_savingBody == m_textDocument->toHtml().toUtf8().toStdString())
        return true;
    if (m_closeWhenSaved && !recordDeleted())
        return false;
    m_closeWhenSaved = false;
    // When the session duration has run out the window closes whatever the answer: there is no
    // Cancel. A deleted document takes no save; Cancel keeps the window with the text typed in
    // it, to copy, export or print it.
    const bool deleted = recordDeleted();
    const bool maySave = !deleted && mayUpdate();
    const QString name = utils::ShownText(m_document.document_name());
    const QString text = deleted ? tr("DocumentDeletedChangesNotSaved").arg(name)
                                 : QStringLiteral("%1 %2%3").arg(tr("DoYouWantToSaveChangesYouMadeTo"), name,
                                     Linguist::tr("QuestionMark"));
    QMessageBox box(
        QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    bool saveChosen = false;
    const bool closes = modal::askToSaveBeforeClosing(box, maySave, mayStayOpen(), [&saveChosen] {
        saveChosen = true;
        return false;
    });
    if (!saveChosen || modal::closing(this))
        return closes;
    // The window stays until the save's answer: saved, it closes; not saved, the user is told,
    // and the edits stay unless the close cannot be refused.
    m_closeWhenSaved = true;
    saveDocument(tag::CloseSave);
    return false;
}

bool DocumentEditorView::closesOnceAnswered() const
{
    return m_closeWhenSaved && m_saving;
}

std::optional<GoneRecord> DocumentEditorView::shownRecord() const
{
    return GoneRecord::document(m_document.document_id());
}

QString DocumentEditorView::unsavedChanges() const
{
    return m_textDocument->isModified() ? utils::ShownText(m_document.document_name()) : QString();
}

void DocumentEditorView::keepWithoutSession()
{
    // The text is shown as the user left it, and read only: what the descriptor lets him do with
    // it (find, copy, export, print) he still may; nothing reaches the server.
    if (m_revisionDockWidget->isVisible())
        m_revisionDockWidget->hide();
    qelt::data::DocumentKey scratch;
    *scratch.mutable_document_key_security_descriptor() = m_descriptor;
    DocumentKeyWriter writer(scratch, DocumentKeyProxy::InitializeNone);
    writer.setPermission(DocumentKeyProxy::PermissionUpdate, false);
    writer.setPermission(DocumentKeyProxy::PermissionCopyFromClipboard, false);
    const qelt::data::SecurityDescriptor reading = scratch.document_key_security_descriptor();
    const bool copy = DocumentKeyReader(scratch).permission(DocumentKeyProxy::PermissionCopyToClipboard);
    m_editor->setReadOnly(true);
    m_editor->setTextInteractionFlags(
        copy ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard : Qt::NoTextInteraction);
    setToolBarsEnabled(false);
    enableToolBars(reading);
    setDockWidgetsEnabled(false);
    setActionsEnabled(false);
    enableActions(reading);
    m_optionsAction->setEnabled(false);
    TextEditorView<DocumentEditor>::keepWithoutSession();
}

// Exports, printing and the clipboard.

void DocumentEditorView::exportDocumentToTextFile()
{
    emit exportToTextFile(utils::ShownText(m_document.document_name()));
}

void DocumentEditorView::exportDocumentToPdfFile()
{
    emit exportToPdfFile(utils::ShownText(m_document.document_name()));
}

void DocumentEditorView::printDocument()
{
    emit print(utils::ShownText(m_document.document_name()));
}

void DocumentEditorView::printPreviewDocument()
{
    emit printPreview(utils::ShownText(m_document.document_name()));
}

void DocumentEditorView::cutDocumentToClipboard()
{
    emit cutToClipboard();
}

void DocumentEditorView::copyDocumentToClipboard()
{
    emit copyToClipboard();
}

void DocumentEditorView::pasteDocumentFromClipboard()
{
    emit pasteFromClipboard();
}

void DocumentEditorView::sendAudit(common::Opcode opcode, unsigned int size)
{
    std::string payload;
    auto fill = [&](auto request) {
        *request.mutable_document() = m_document;
        request.set_size(int(size));
        return serialize(request, payload);
    };
    bool ok = false;
    switch (opcode) {
    case op::LogEventExportDocumentToTextFile:
        ok = fill(qelt::data::LogEventExportDocumentToTextFileRequest());
        break;
    case op::LogEventExportDocumentToPdfFile:
        ok = fill(qelt::data::LogEventExportDocumentToPdfFileRequest());
        break;
    case op::LogEventPrintDocument:
        ok = fill(qelt::data::LogEventPrintDocumentRequest());
        break;
    case op::LogEventCopyDocumentToClipboard:
        ok = fill(qelt::data::LogEventCopyDocumentToClipboardRequest());
        break;
    case op::LogEventPasteDocumentFromClipboard:
        ok = fill(qelt::data::LogEventPasteDocumentFromClipboardRequest());
        break;
    default:
        break;
    }
    if (ok)
        emit deliverRequest(opcode, tag::Plain, payload);
}

void DocumentEditorView::exportBytesToTextFile(unsigned int bytesOut)
{
    sendAudit(op::LogEventExportDocumentToTextFile, bytesOut);
}

void DocumentEditorView::exportBytesToPdfFile(unsigned int bytesOut)
{
    sendAudit(op::LogEventExportDocumentToPdfFile, bytesOut);
}

void DocumentEditorView::printBytes(unsigned int bytesOut)
{
    sendAudit(op::LogEventPrintDocument, bytesOut);
}

void DocumentEditorView::cutBytesToClipboard(unsigned int bytesOut)
{
    copyBytesToClipboard(bytesOut);
}

void DocumentEditorView::copyBytesToClipboard(unsigned int bytesOut)
{
    sendAudit(op::LogEventCopyDocumentToClipboard, bytesOut);
}

void DocumentEditorView::pasteBytesFromClipboard(unsigned int bytesIn)
{
    sendAudit(op::LogEventPasteDocumentFromClipboard, bytesIn);
}

// Revision history.

void DocumentEditorView::toggleRevisionHistory(bool checked)
{
    if (!checked) {
        panenotice::clear(m_editor);
        m_editor->setDocument(m_textDocument);
        setSecurity(m_descriptor);
        m_revisionListWidget->clear();
        m_revisionTextDocument->clear();
        return;
    }
    setSecurity(m_revisionTextSecurityDescriptor);
    // Until an entry is chosen the history shows the text as it stands now, read-only.
    m_revisionTextDocument->setHtml(m_textDocument->toHtml());
    m_revisionTextDocument->setModified(false);
    m_editor->setDocument(m_revisionTextDocument);
    m_revisionDockWidget->activateWindow();
    m_revisionDockWidget->raise();
    listRevisions();
}

void DocumentEditorView::listRevisions()
{
    m_revisionListWidget->clear();
    panenotice::clear(m_revisionListWidget);
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(m_document.document_id());
    request.mutable_sys_period()->set_from(DbTimestamp::m_MinTimestamp);
    request.mutable_sys_period()->set_to(DbTimestamp::m_MaxTimestamp);
    // Only the latest listing fills the list: one asked before it was closed and opened again,
    // or before a read-back listed it anew, lands in nothing.
    const int listing = ++m_revisionListing;
    directexchange::send(op::SelectDocument, request, tag::RevisionList)
        .then(this, [this, listing](const Answer& answer) {
            if (listing != m_revisionListing || !m_revisionDockWidget->toggleViewAction()->isChecked())
                return;
            // A history that could not be read says so, rather than look like one without
            // earlier revisions: refused, without a reply, or given up by the user.
            if (!answer.done()) {
                panenotice::show(m_revisionListWidget, Linguist::tr("ListingNotReadPane").arg(answer.whyNotDone()));
                return;
            }
            if (const auto* revisions = answer.reply<qelt::data::SelectDocumentReply>())
                showRevisions(*revisions);
        });
}

void DocumentEditorView::showRevisions(const qelt::data::SelectDocumentReply& revisions)
{
    for (const qelt::data::Document& revision : revisions.document()) {
        const DbTimestamp start(revision.sys_period().from());
        if (!start.isValid())
            continue;
        const QString text = QStringLiteral("%1 %2 %3")
                                 .arg(utils::ShownText(revision.document_name()), tr("revised"),
                                     QString::fromStdString(start.toLocalStringOrEmpty(
                                         DbTimestamp::DbForm, DbTimestamp::TimeZonePtr())));
        auto* item = new QListWidgetItem(
            itemicons::icon(QStringLiteral(":icons/32x32/document_empty_clock_back.png")), text);
        item->setToolTip(text);
        item->setData(Qt::UserRole, QString::fromStdString(revision.sys_period().from()));
        m_revisionListWidget->addItem(item);
    }
    if (m_revisionListWidget->count() > 0) {
        // A dock at a side gets wide enough for the time that tells the entries apart, within
        // half the window; the tooltips hold what still does not fit.
        const Qt::DockWidgetArea area = dockWidgetArea(m_revisionDockWidget);
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
            const int wanted = m_revisionListWidget->sizeHintForColumn(0)
                + 2 * m_revisionListWidget->frameWidth()
                + m_revisionListWidget->verticalScrollBar()->sizeHint().width();
            if (wanted > m_revisionDockWidget->width())
                resizeDocks({m_revisionDockWidget}, {qMin(wanted, width() / 2)}, Qt::Horizontal);
        }
        m_revisionListWidget->scrollToTop();
    }
}

void DocumentEditorView::revisionClicked(QListWidgetItem* listWidgetItem)
{
    if (!listWidgetItem)
        return;
    const std::string period = listWidgetItem->data(Qt::UserRole).toString().toStdString();
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(m_document.document_id());
    request.mutable_sys_period()->set_from(period);
    request.mutable_sys_period()->set_to(period);
    // The text of the entry clicked last is shown, whichever answer comes last.
    const int shown = ++m_revisionShown;
    directexchange::send(op::SelectDocument, request, tag::RevisionText)
        .then(this, [this, shown](const Answer& answer) {
            if (shown != m_revisionShown || !m_revisionDockWidget->toggleViewAction()->isChecked())
                return;
            QTextDocument* text = m_editor->document();
            text->clear();
            panenotice::clear(m_editor);
            const auto* revisions = answer.reply<qelt::data::SelectDocumentReply>();
            if (answer.done() && revisions && revisions->document_size() == 1)
                m_editor->setHtml(decodeHtml(revisions->document(0).document_body()));
            text->setModified(false);
            // A revision that could not be read says why where its text would be.
            if (!answer.done())
                panenotice::show(m_editor, Linguist::tr("ListingNotReadPane").arg(answer.whyNotDone()));
        });
}
