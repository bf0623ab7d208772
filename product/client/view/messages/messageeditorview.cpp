/*
 * Builds the window in which the user writes a message: the body in an editor, the chain it
 * answers in a read pane below, and recipients, subject and attachments in a tool bar above. The
 * constructor connects the signals first, then fills the window step by step from m_message, and
 * last registers the writing controls with the gate that writes() returns. Menu actions do not
 * call a pane directly: they emit signals of the window, and the focus handlers connect those
 * signals to the pane that has the focus. Each change of pane drops the earlier routing before
 * making the new one. When the session ends, the window is fixed on the editor, read only, with
 * copy, export and print still working.
 */
#include "messageeditorview.h"

#include "messageeditorview_p.h"
#include "messagewindow_p.h"

#include "client/view/serverreply_p.h"
#include "client/view/storedrecord_p.h"

#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/pickers/selectusersdialog.h"
#include "gui/replyreason.h"
#include "gui/editor/textdocument.h"
#include "gui/editor/textreader.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"
#include "gui/window/accessibility.h"
#include "gui/windowlayout.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "sqlstate.h"
#include "updatemessagerequest3.pb.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>

// The name is the bare file name of a 32 pixel picture in the resources: "mail_edit" gives
// ":icons/32x32/mail_edit.png".
QIcon messageeditorwindow::icon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/%1.png").arg(QLatin1String(name)));
}

// The clock is read in universal time, so the text does not depend on the time zone of the machine
// the client runs on.
std::string messageeditorwindow::nowText()
{
    return DbTimestamp(boost::posix_time::microsec_clock::universal_time()).toDbString();
}

namespace {

using messageeditorwindow::icon;

// The parent may be null: the attachment buttons are made that way and get their owner when
// initializeAddresseeToolBar puts their layout into the tool bar's widget.
QToolButton* newToolButton(const char* name, const char* iconName, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon(iconName));
    button->setToolTip(toolTip);
    return button;
}

// Made without a parent, so the button has no owner until a layout that belongs to a widget takes
// it in. One that is made here but never laid out would not be deleted with the window.
QPushButton* newPushButton(const char* name, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    return button;
}

QLineEdit* newLineEdit(const char* name)
{
    auto* lineEdit = new QLineEdit;
    lineEdit->setObjectName(QLatin1String(name));
    return lineEdit;
}

} // namespace

// With created set, the steps below skip what a new message cannot have on the server: its
// attachments are not read, nor are its recipients when it was made without them. The member list
// only makes the controls; most of them get their place in the window in the initialize steps.
MessageEditorView::MessageEditorView(const qelt::data::Message& message, QWidget* parent, bool created)
    : TextEditorView<MessageEditor>(parent)
    , MessageReaderMixin()
    , m_message(message)
    , m_savedText(savedText())
    , m_created(created)
    , m_attachMenu(new QMenu(tr("Attach"), this))
    , m_attachDocumentAction(new QAction(icon("document_empty_add"), tr("AttachDocument"), this))
    , m_verifyDocumentKeysAction(new QAction(icon("document_empty_keys_ok"), tr("VerifyDocumentKeys"), this))
    , m_addresseeToolBar(new QToolBar(this))
    , m_sendButton(newPushButton("Send", tr("Send")))
    , m_discardButton(newPushButton("Discard", tr("Discard")))
    , m_toButton(newPushButton("To", tr("To")))
    , m_ccButton(newPushButton("Cc", tr("Cc")))
    , m_bccButton(newPushButton("Bcc", tr("Bcc")))
    , m_subjectButton(newPushButton("Subject", tr("Subject")))
    , m_toLineEdit(newLineEdit("ToLineEdit"))
    , m_ccLineEdit(newLineEdit("CcLineEdit"))
    , m_bccLineEdit(newLineEdit("BccLineEdit"))
    , m_subjectLineEdit(newLineEdit("SubjectLineEdit"))
    , m_documentsListWidget(new QListWidget)
    , m_addDocumentButton(newToolButton("AddDocument", "document_attachment_add", tr("AddDocument"), nullptr))
    , m_removeDocumentButton(
          newToolButton("RemoveDocument", "document_attachment_delete", tr("RemoveDocument"), nullptr))
    , m_verifyDocumentsButton(
          newToolButton("VerifyDocuments", "document_empty_keys_ok", tr("VerifyDocuments"), nullptr))
{
    setObjectName(QStringLiteral("MessageEditorView"));
    m_attachMenu->addAction(m_attachDocumentAction);
    // This has to be in the menu before initializeToolsMenu runs: the separator inserted there
    // goes before this action, and would land at the end of the menu if the action were not in it
    // yet.
    m_toolsMenu->addAction(m_verifyDocumentKeysAction);
    m_attachDocumentAction->setObjectName(QStringLiteral("AttachDocument"));
    m_verifyDocumentKeysAction->setObjectName(QStringLiteral("VerifyDocumentKeys"));
    m_addresseeToolBar->setObjectName(QStringLiteral("AddresseeToolbar"));
    m_documentsListWidget->setObjectName(QStringLiteral("DocumentsListWidget"));
    m_editor->setObjectName(QStringLiteral("MessageEditor"));
    m_textReader->setObjectName(QStringLiteral("MessageReaderPane"));
    // The buttons label the fields beside them; the text, the chain and the attachments have no
    // label of their own.
    accessibility::nameAfterButton(m_toLineEdit, m_toButton);
    accessibility::nameAfterButton(m_ccLineEdit, m_ccButton);
    accessibility::nameAfterButton(m_bccLineEdit, m_bccButton);
    accessibility::nameAfterButton(m_subjectLineEdit, m_subjectButton);
    m_editor->setAccessibleName(tr("MessageTextName"));
    m_textReader->setAccessibleName(tr("MessageChainName"));
    m_documentsListWidget->setAccessibleName(tr("AttachedDocumentsName"));
    for (QToolButton* button : {m_addDocumentButton, m_removeDocumentButton, m_verifyDocumentsButton})
        accessibility::nameByRichToolTip(button);
    const std::pair<QAction*, const char*> names[]
        = {{m_saveAction, "Save"}, {m_closeAction, "Close"}, {m_undoAction, "Undo"}, {m_redoAction, "Redo"},
            {m_cutAction, "Cut"}, {m_pasteAction, "Paste"}, {m_replaceAction, "Replace"}};
    for (const auto& [action, name] : names)
        action->setObjectName(QLatin1String(name));
    // The chain pane takes the focus in the editor, so its text may be selected with the keys
    // too; the reader's only with the mouse.
    setContentActions({m_copyAction, m_selectAllAction, m_findAction, m_exportToTextFileAction,
                          m_exportToPdfFileAction, m_printAction, m_printPreviewAction},
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // Connected before the steps that fill the fields, so that a recipient line set by
    // initializeWindow already reaches addressLineEditTextChanged.
    connectSignals();
    initializeWindow();
    initializeFileMenu();
    initializeEditMenu();
    initializeViewMenu();
    initializeTableMenu();
    initializeInsertMenu();
    initializeFormatMenu();
    initializeToolsMenu();
    initializeStandardToolBar();
    initializeFormattingToolBar();
    initializeIconToolBar();
    // Comes after the standard and the icon tool bar: the address bar is inserted in front of the
    // first, and its tab order goes on from the last stop of the second.
    initializeAddresseeToolBar();
    initializeMessageEditor();
    initializeDocumentsListWidget();
    initializeMessageReader();
    initializeWrites();
    finishMessageWindow(this, m_copyAction);
}

void MessageEditorView::initializeWrites()
{
    // Send offers a message with a recipient; Save (which stamps the message's modification
    // date even when the body is as it was) and the rest whatever the window holds, as long as
    // the message is there and the session goes on. Save and Send wait for a save on its way.
    writes().add(m_saveAction, [this] { return !saving(); });
    // The fields are read when the gate asks, not now. One filled line is enough: with only Bcc
    // filled the test for three empty lines fails, and Send is offered unless a save is on its
    // way.
    writes().add(m_sendButton, [this] {
        return !saving()
            && !(m_toLineEdit->text().isEmpty() && m_ccLineEdit->text().isEmpty()
                && m_bccLineEdit->text().isEmpty());
    });
    // The list's type is spelled out because the pointers are of different classes, from which the
    // loop could not deduce one. The menu is a widget too and fits in; the two actions are not,
    // and are added on their own below.
    for (QWidget* control : std::initializer_list<QWidget*> {m_discardButton, m_toButton, m_ccButton,
             m_bccButton, m_subjectButton, m_addDocumentButton, m_removeDocumentButton,
             m_verifyDocumentsButton, m_attachMenu})
        writes().add(control);
    writes().add(m_attachDocumentAction);
    writes().add(m_verifyDocumentKeysAction);
}

MessageEditorView::~MessageEditorView()
{
    // Done in the destructor's body, while the window's members and its base are still whole.
    saveMessageWindowGeometry(this);
}

// These connections do not depend on which pane has the focus. The ones that carry copy, cut,
// paste, export and print on to a pane are left to connectTextEditor and connectMessageReader,
// which replace them at each change of focus.
void MessageEditorView::connectSignals()
{
    connect(m_toLineEdit, &QLineEdit::textChanged, this, &MessageEditorView::addressLineEditTextChanged);
    connect(m_ccLineEdit, &QLineEdit::textChanged, this, &MessageEditorView::addressLineEditTextChanged);
    connect(m_bccLineEdit, &QLineEdit::textChanged, this, &MessageEditorView::addressLineEditTextChanged);
    connect(m_documentsListWidget, &QListWidget::itemDoubleClicked, this, &MessageEditorView::openDocument);
    connect(m_textReader, &QWidget::customContextMenuRequested, this,
        &MessageEditorView::messageReaderContextMenuEvent);

    // A message whose parent is the null id has no chain pane to switch to.
    if (!(m_message.has_message_parent_id() && m_message.message_parent_id() == DbId::m_NullId)) {
        connectContentFilters(this);
        // Without these two, the routing to the editor that initializeWindow sets up stays in
        // place. A message that lacks the parent field altogether is not caught by the test above
        // and does get them.
        connect(m_editor, &AbstractTextReader::focusIn, this, &MessageEditorView::focusInTextEditor);
        connect(m_textReader, &AbstractTextReader::focusIn, this, &MessageEditorView::focusInMessageReader);
    }

    connect(m_saveAction, &QAction::triggered, this, &MessageEditorView::saveMessage);
    connectContentActions(this);
    connect(m_cutAction, &QAction::triggered, this, &MessageEditorView::cutMessageToClipboard);
    connect(m_pasteAction, &QAction::triggered, this, &MessageEditorView::pasteMessageFromClipboard);

    // Both panes report for as long as the window lives, whichever is routed at the moment. Cut
    // and paste, below, are connected for the editor alone.
    connectUseReports(this, m_editor);
    connectUseReports(this, m_textReader);
    connect(
        m_editor, &AbstractTextEditor::cutBytesToClipboard, this, &MessageEditorView::cutBytesToClipboard);
    connect(m_editor, &AbstractTextEditor::pasteBytesFromClipboard, this,
        &MessageEditorView::pasteBytesFromClipboard);

    connect(m_sendButton, &QPushButton::clicked, this, &MessageEditorView::send);
    connect(m_discardButton, &QPushButton::clicked, this, &MessageEditorView::discard);
    connect(m_toButton, &QPushButton::clicked, this, &MessageEditorView::addUsersTo);
    connect(m_ccButton, &QPushButton::clicked, this, &MessageEditorView::addUsersCc);
    connect(m_bccButton, &QPushButton::clicked, this, &MessageEditorView::addUsersBcc);
    connect(m_subjectButton, &QPushButton::clicked, this, &MessageEditorView::editSubject);
    connect(m_addDocumentButton, &QToolButton::clicked, this, &MessageEditorView::attachDocument);
    connect(m_removeDocumentButton, &QToolButton::clicked, this, &MessageEditorView::detachDocument);
    // The lambda drops the checked flag that the signal carries and passes 0 in its place; the
    // menu action below does the same.
    connect(m_verifyDocumentsButton, &QToolButton::clicked, this, [this] { verifyDocumentKeys(0); });
    connect(m_attachDocumentAction, &QAction::triggered, this, &MessageEditorView::attachDocument);
    connect(m_verifyDocumentKeysAction, &QAction::triggered, this, [this] { verifyDocumentKeys(0); });
}

void MessageEditorView::initializeWindow()
{
    setWindowCaption(utils::ShownText(m_message.message_subject()),
        QString::fromStdString(MessageDispatcher::getServerName()), QString());
    setWindowIcon(icon("mail_edit"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    // The body is what the window is for; the chain it answers gets a quarter of the height.
    layout->addWidget(m_editor, 3);
    layout->addWidget(m_textReader, 1);
    addContentFilters(layout);
    setCentralWidget(central);

    // Read only stops typing, not setText: the code can still fill the lines, and textChanged
    // still comes when it does.
    for (QLineEdit* lineEdit : {m_toLineEdit, m_ccLineEdit, m_bccLineEdit})
        lineEdit->setReadOnly(true);
    // A message just created by a New Message, or as a forward, has no recipients yet; the
    // others' are read.
    if (m_created && !messagewindow::CreatedWithRecipients(m_message))
        m_recipients.fill(qelt::data::Users());
    else
        readRecipients();
    m_subjectLineEdit->setReadOnly(true);
    utils::SetShownText(m_subjectLineEdit, QString::fromStdString(m_message.message_subject()));
    // A line that stays empty emits no textChanged, so the slot is run once by hand for the state
    // the window opens in.
    addressLineEditTextChanged(QString());
    // From here to the end, the window is put in the state that focusInTextEditor also brings
    // about: the editor's actions on, the chain's filters off, the signals routed to the editor.
    // It must not wait for a focus signal, which some messages never have connected.
    setActionsEnabled(true);
    m_filterContentsLabel->setEnabled(false);
    for (QCheckBox* box : {m_filterCopiedToClipboardCheckBox, m_filterExportedToTextFileCheckBox,
             m_filterExportedToPdfFileCheckBox, m_filterPrintedCheckBox})
        box->setEnabled(false);
    connectTextEditor(true);
}

void MessageEditorView::initializeFileMenu()
{
    AbstractTextEditorView::initializeFileMenu();
    // The base step above comes first, as the submenu and its separator are placed in front of
    // Save, which must be in the menu by then. The order becomes Attach, separator, Save.
    QAction* attach = m_fileMenu->insertMenu(m_saveAction, m_attachMenu);
    m_fileMenu->insertSeparator(m_saveAction);
    attach->setObjectName(QStringLiteral("Attach"));
}

void MessageEditorView::initializeEditMenu()
{
    AbstractTextEditorView::initializeEditMenu();
}

void MessageEditorView::initializeViewMenu()
{
    AbstractTextEditorView::initializeViewMenu();
    m_viewMenuAction->setVisible(false);
}

void MessageEditorView::initializeToolsMenu()
{
    AbstractTextEditorView::initializeToolsMenu();
    m_toolsMenu->insertSeparator(m_verifyDocumentKeysAction);
}

// Arranges the address controls in one widget, the tool bar's only content. The layouts start
// without a parent; when each is added to the widget's own layout, the buttons and lines in it
// become children of that widget and are deleted with it.
void MessageEditorView::initializeAddresseeToolBar()
{
    auto* widget = new QWidget(m_addresseeToolBar);
    auto* layout = new QHBoxLayout(widget);

    auto* sendDiscard = new QVBoxLayout;
    sendDiscard->addWidget(m_sendButton);
    sendDiscard->addWidget(m_discardButton);
    layout->addLayout(sendDiscard);

    auto* grid = new QGridLayout;
    grid->addWidget(m_toButton, 0, 1);
    grid->addWidget(m_toLineEdit, 0, 2);
    grid->addWidget(m_ccButton, 1, 1);
    grid->addWidget(m_ccLineEdit, 1, 2);
    grid->addWidget(m_bccButton, 2, 1);
    grid->addWidget(m_bccLineEdit, 2, 2);
    grid->addWidget(m_subjectButton, 3, 1);
    grid->addWidget(m_subjectLineEdit, 3, 2);
    layout->addLayout(grid);

    auto* attachments = new QHBoxLayout;
    attachments->addWidget(m_documentsListWidget);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_addDocumentButton);
    buttons->addStretch();
    buttons->addWidget(m_removeDocumentButton);
    // Two stretches in a row make this gap twice as high as the others. The spare height falls
    // into five shares: 50 pixels give 10 above Add, 10 between Add and Remove, 20 before Verify
    // and 10 below it.
    buttons->addStretch();
    buttons->addStretch();
    buttons->addWidget(m_verifyDocumentsButton);
    buttons->addStretch();
    attachments->addLayout(buttons);
    layout->addLayout(attachments);

    // Send may grow in height and Discard keeps its own, so Send takes what the column has left
    // beside the four address rows.
    m_sendButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    // As tall as the address rows beside it, but for the least rows of a list: the tool bar's
    // height is the body's loss.
    m_documentsListWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Ignored);
    utils::ShowRows(m_documentsListWidget);
    m_documentsListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    // A sorted list places new items by their text, so a row's number says nothing of the order in
    // which the documents were attached and may change when another is added.
    m_documentsListWidget->setSortingEnabled(true);

    m_addresseeToolBar->setWindowTitle(tr("AddresseeToolbar"));
    m_addresseeToolBar->setMovable(false);
    m_addresseeToolBar->setFloatable(false);
    m_addresseeToolBar->addWidget(widget);
    // The address bar goes in front of the standard tool bar, and the break, also in front of the
    // standard one, then pushes that bar and those after it to the next row.
    insertToolBar(m_standardToolBar, m_addresseeToolBar);
    insertToolBarBreak(m_standardToolBar);

    // The body and the chain pane joined the window's focus order apart from where they lie: Tab
    // takes the address rows (above), the other tool bars, then the body and the chain (below).
    if (QWidget* toolBarsEnd = accessibility::lastTabStop(m_iconToolBar))
        accessibility::setTabOrder({toolBarsEnd, m_editor, m_textReader});
}

void MessageEditorView::initializeMessageEditor()
{
    // The wire format carries the body as UTF-8 text; whatever character set its markup names,
    // decoding it otherwise would only garble it. The body ends at its first zero byte.
    const std::string& stored = m_message.message_body();
    // A body of "abc", a zero byte and "def" is cut at position 3 and shows "abc". One without a
    // zero byte, the empty body included, is taken whole.
    const std::size_t end = stored.find('\0');
    const std::string body = end == std::string::npos ? stored : stored.substr(0, end);
    // Owned by the window, since the editor does not take over a document it is given. It is set
    // before the text, so that setHtml fills this document and not the editor's default one.
    auto* document = new TextDocument(this);
    m_editor->setDocument(document);
    m_editor->setHtml(QString::fromStdString(body));
    // Cleared before the signal is connected, so that loading the body does not count as an edit.
    // No signal tells of this opening state, which is why modificationChanged is called by hand at
    // the end.
    document->setModified(false);
    connect(document, &QTextDocument::modificationChanged, this, &MessageEditorView::modificationChanged);
    m_editor->setFocus();
    modificationChanged(false);
}

void MessageEditorView::initializeDocumentsListWidget()
{
    // A message just created has none.
    if (m_created)
        return;
    // A load that the user cancelled is told by tellIfCancelled and stops there; another failure
    // puts its reason in the status bar.
    messagewindow::LoadAttachments(m_message.message_id(), m_documentsListWidget, [this](const Answer& answer) {
        if (!tellIfCancelled(answer))
            statusBar()->showMessage(messagewindow::AttachmentsNotReadText(answer.whyNotDone()));
    });
}

void MessageEditorView::initializeMessageReader()
{
    if (m_message.has_message_parent_chain_cache()) {
        // The chain the browser built when it showed the message; no later update carries it.
        displayCachedChain(m_message.message_parent_chain_cache());
        // Cleared only after the call above, which is handed the text straight from this field.
        m_message.clear_message_parent_chain_cache();
        return;
    }
    displayMessageParentChain();
}

void MessageEditorView::displayMessageParentChain()
{
    // A message that answers nothing has no chain: no read is sent and the pane stays as it is.
    if (m_message.message_parent_relation() == qelt::data::Message::PARENT_RELATION_NONE)
        return;
    // Only the earlier messages are asked for, as the message's own body stands in the editor. The
    // callback deals with failure alone, and an empty reason means that there is nothing to tell.
    readPage(this, m_message, MessagePage::Parts::Earlier, [this](const MessagePage& page) {
        // The user's Cancel was told by the page's job.
        if (!page.cancelled() && !page.whyNotRead().isEmpty())
            statusBar()->showMessage(messagewindow::PageNotReadText(page.whyNotRead()));
    });
}

// Focus routing.

void MessageEditorView::disconnectPanes()
{
    // A null receiver and a null slot drop every connection of the signal, whoever made it.
    // Without this, going from the body to the chain would leave both panes connected, and one
    // Print would print both. It also means that a lasting connection must not be made to these
    // signals, nor to the triggered signals of Select All, Find and Replace: the next change of
    // focus would remove it.
    disconnect(this, &MessageEditorView::exportToTextFile, nullptr, nullptr);
    disconnect(this, &MessageEditorView::exportToPdfFile, nullptr, nullptr);
    disconnect(this, &MessageEditorView::print, nullptr, nullptr);
    disconnect(this, &MessageEditorView::printPreview, nullptr, nullptr);
    disconnect(this, &MessageEditorView::cutToClipboard, nullptr, nullptr);
    disconnect(this, &MessageEditorView::copyToClipboard, nullptr, nullptr);
    disconnect(this, &MessageEditorView::pasteFromClipboard, nullptr, nullptr);
    disconnect(m_selectAllAction, &QAction::triggered, nullptr, nullptr);
    disconnect(m_findAction, &QAction::triggered, nullptr, nullptr);
    disconnect(m_replaceAction, &QAction::triggered, nullptr, nullptr);
}

// May be called again while the editor is connected already, as happens when the window opens and
// the editor then gets the focus: the old connections go first, so each command still runs once.
// With false, the signals are left without a receiver.
void MessageEditorView::connectTextEditor(bool connectEditor)
{
    disconnectPanes();
    if (!connectEditor)
        return;
    connect(this, &MessageEditorView::exportToTextFile, m_editor, &MessageEditor::exportToTextFile);
    connect(this, &MessageEditorView::exportToPdfFile, m_editor, &MessageEditor::exportToPdfFile);
    connect(this, &MessageEditorView::print, m_editor, &MessageEditor::print);
    connect(this, &MessageEditorView::printPreview, m_editor, &MessageEditor::printPreview);
    connect(this, &MessageEditorView::cutToClipboard, m_editor, &MessageEditor::cutToClipboard);
    connect(this, &MessageEditorView::copyToClipboard, m_editor, &MessageEditor::copyToClipboard);
    connect(this, &MessageEditorView::pasteFromClipboard, m_editor, &MessageEditor::pasteFromClipboard);
    connect(m_selectAllAction, &QAction::triggered, m_editor, &QTextEdit::selectAll);
    connect(m_findAction, &QAction::triggered, m_editor, &MessageEditor::findText);
    connect(m_replaceAction, &QAction::triggered, m_editor, &MessageEditor::replaceText);
}

void MessageEditorView::connectMessageReader(bool connectReader)
{
    disconnectPanes();
    if (connectReader)
        connectChainPane(this);
}

void MessageEditorView::focusInTextEditor(QFocusEvent*)
{
    setCopySource(m_editor);
    setActionsEnabled(true);
    enableMessageReaderWidgets(false);
    connectTextEditor(true);
}

// The order matters. Turning the editing actions off comes before enableMessageReaderWidgets, so
// that Find, which that call enables, stays on. The filters are applied last, when the chain pane
// is the one connected.
void MessageEditorView::focusInMessageReader(QFocusEvent*)
{
    setCopySource(m_textReader);
    setActionsEnabled(false);
    enableMessageReaderWidgets(true);
    connectMessageReader(true);
    filterMessageReader();
}

void MessageEditorView::enableMessageReaderWidgets(bool enable)
{
    m_filterContentsLabel->setEnabled(enable);
    for (QCheckBox* box : {m_filterCopiedToClipboardCheckBox, m_filterExportedToTextFileCheckBox,
             m_filterExportedToPdfFileCheckBox, m_filterPrintedCheckBox})
        box->setEnabled(enable);
    // Find is enabled here but never disabled: focusInTextEditor and keepWithoutSession call this
    // with false after they have enabled their own actions, and Find has to remain on for the
    // body.
    if (enable)
        m_findAction->setEnabled(true);
}

// Runs the slots by hand with the boxes as they stand, since a box that has not changed sends no
// signal when the focus comes back to the chain.
void MessageEditorView::filterMessageReader()
{
    filterEditCopyStateChanged(m_filterCopiedToClipboardCheckBox->checkState());
    filterExportToTextFileStateChanged(m_filterExportedToTextFileCheckBox->checkState());
    filterExportToPdfFileStateChanged(m_filterExportedToPdfFileCheckBox->checkState());
    filterPrintStateChanged(m_filterPrintedCheckBox->checkState());
}

// Exports, prints and the clipboard. The message's subject is the name offered for a file or a
// print; what a pane exported, printed or copied is reported by its size.

void MessageEditorView::messageReaderContextMenuEvent(const QPoint& point)
{
    runMessageReaderMenu(this, point);
}

// The signal goes to the pane that was connected last, so the same menu action serves the body or
// the chain. The subject travels along as the suggested name; the export commands and the print
// commands below work alike.
void MessageEditorView::exportMessageToTextFile()
{
    emit exportToTextFile(suggestedFileName(getMessage()));
}

void MessageEditorView::exportMessageToPdfFile()
{
    emit exportToPdfFile(suggestedFileName(getMessage()));
}

void MessageEditorView::printMessage()
{
    emit print(suggestedFileName(getMessage()));
}

void MessageEditorView::printPreviewMessage()
{
    emit printPreview(suggestedFileName(getMessage()));
}

// The window's signal stands between the action and the pane, so that the action's connection can
// stay while the pane behind it changes. Copy and paste go the same way.
void MessageEditorView::cutMessageToClipboard()
{
    emit cutToClipboard();
}

void MessageEditorView::copyMessageToClipboard()
{
    emit copyToClipboard();
}

void MessageEditorView::pasteMessageFromClipboard()
{
    emit pasteFromClipboard();
}

void MessageEditorView::exportBytesToTextFile(unsigned int bytesOut)
{
    reportUse(this, getMessage(), TextExport, bytesOut);
}

void MessageEditorView::exportBytesToPdfFile(unsigned int bytesOut)
{
    reportUse(this, getMessage(), PdfExport, bytesOut);
}

void MessageEditorView::printBytes(unsigned int bytesOut)
{
    reportUse(this, getMessage(), Printout, bytesOut);
}

void MessageEditorView::copyBytesToClipboard(unsigned int bytesOut)
{
    reportUse(this, m_message, Copy, bytesOut);
}

void MessageEditorView::pasteBytesFromClipboard(unsigned int bytesIn)
{
    reportUse(this, m_message, Paste, bytesIn);
}

// Filters.

void MessageEditorView::filterStateChanged(int)
{
    // The page read earlier is shown again under the changed filters where there is one; only when
    // showPageRead has none to show is the chain read.
    if (!showPageRead())
        displayMessageParentChain();
}

// The state is a Qt::CheckState passed as a number, 0 for a box left empty and 2 for a ticked one.
// The three slots below do the same for their own kind of use.
void MessageEditorView::filterEditCopyStateChanged(int state)
{
    allowCopy(state);
}

void MessageEditorView::filterExportToTextFileStateChanged(int state)
{
    allowExportToTextFile(state);
}

void MessageEditorView::filterExportToPdfFileStateChanged(int state)
{
    allowExportToPdfFile(state);
}

void MessageEditorView::filterPrintStateChanged(int state)
{
    allowPrint(state);
}

// Content leaving the window through a cut.

void MessageEditorView::cutBytesToClipboard(unsigned int bytesOut)
{
    // A cut is recorded as a copy.
    copyBytesToClipboard(bytesOut);
}

// Only the body counts: its document's modified flag decides, and an unmodified body answers with
// an empty string. A changed message without a subject therefore answers with the window's title,
// so that it is not taken for an unchanged one.
QString MessageEditorView::unsavedChanges() const
{
    if (!m_editor->document()->isModified())
        return QString();
    const QString subject = utils::ShownText(m_message.message_subject());
    return subject.isEmpty() ? windowTitle() : subject;
}

void MessageEditorView::keepWithoutSession()
{
    // The body stays as the user left it, read only, and copy, export and print serve it; the
    // chain pane's filters would read the chain again, and the rest (recipients, subject,
    // attachments, Send, Discard) writes to the server: the gate has turned that off, and the
    // panes that hold it go with it.
    disconnect(m_editor, &AbstractTextReader::focusIn, this, nullptr);
    // With both focus handlers gone, a click in the chain pane can no longer move the routing away
    // from the editor, which the next lines make final.
    disconnect(m_textReader, &AbstractTextReader::focusIn, this, nullptr);
    setCopySource(m_editor);
    connectTextEditor(true);
    // Everything is turned off first and the seven actions that only read the text are turned on
    // again after it; the other way round they would end up disabled.
    setActionsEnabled(false);
    for (QAction* action : {m_copyAction, m_selectAllAction, m_findAction, m_exportToTextFileAction,
             m_exportToPdfFileAction, m_printAction, m_printPreviewAction})
        action->setEnabled(true);
    enableMessageReaderWidgets(false);
    m_editor->setReadOnly(true);
    for (QWidget* widget : std::initializer_list<QWidget*> {
             m_formattingToolBar, m_iconToolBar, m_addresseeToolBar, m_documentsListWidget})
        widget->setEnabled(false);
    for (QLineEdit* line : {m_toLineEdit, m_ccLineEdit, m_bccLineEdit, m_subjectLineEdit})
        line->setReadOnly(true);
    TextEditorView<MessageEditor>::keepWithoutSession();
}

void MessageEditorView::modificationChanged(bool changed)
{
    writes().update();
    // A changed message with the subject "Plan" is captioned "Plan*", and loses the star once its
    // document is unmodified again. Both parts go into one arg call, so a subject that itself
    // contains "%2" is shown as written and not replaced by the star.
    setWindowCaption(QStringLiteral("%1%2").arg(utils::ShownText(m_message.message_subject()),
                         changed ? QStringLiteral("*") : QString()),
        QString::fromStdString(MessageDispatcher::getServerName()), QString());
}
