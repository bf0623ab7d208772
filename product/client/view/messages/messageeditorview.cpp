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

QIcon messageeditorwindow::icon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/%1.png").arg(QLatin1String(name)));
}

std::string messageeditorwindow::nowText()
{
    return DbTimestamp(boost::posix_time::microsec_clock::universal_time()).toDbString();
}

namespace {

using messageeditorwindow::icon;
using messageeditorwindow::nowText;

// Users ordered by id, a user without an id before every user with one.
bool userIdLess(const qelt::data::User& lhs, const qelt::data::User& rhs)
{
    return std::make_tuple(lhs.has_user_id(), lhs.user_id())
        < std::make_tuple(rhs.has_user_id(), rhs.user_id());
}

std::vector<qelt::data::User> sortedUsers(const qelt::data::Users& users)
{
    std::vector<qelt::data::User> sorted(users.user().begin(), users.user().end());
    std::stable_sort(sorted.begin(), sorted.end(), userIdLess);
    return sorted;
}

QToolButton* newToolButton(const char* name, const char* iconName, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon(iconName));
    button->setToolTip(toolTip);
    return button;
}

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

MessageEditorView::MessageEditorView(const qelt::data::Message& message, QWidget* parent, bool created)
    : TextEditorView<MessageEditor>(parent)
    , MessageReaderMixin()
    , m_message(message)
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
    writes().add(m_saveAction, [this] { return !m_saving; });
    writes().add(m_sendButton, [this] {
        return !m_saving
            && !(m_toLineEdit->text().isEmpty() && m_ccLineEdit->text().isEmpty()
                && m_bccLineEdit->text().isEmpty());
    });
    for (QWidget* control : std::initializer_list<QWidget*> {m_discardButton, m_toButton, m_ccButton,
             m_bccButton, m_subjectButton, m_addDocumentButton, m_removeDocumentButton,
             m_verifyDocumentsButton, m_attachMenu})
        writes().add(control);
    writes().add(m_attachDocumentAction);
    writes().add(m_verifyDocumentKeysAction);
}

MessageEditorView::~MessageEditorView()
{
    saveMessageWindowGeometry(this);
}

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
        connect(m_editor, &AbstractTextReader::focusIn, this, &MessageEditorView::focusInTextEditor);
        connect(m_textReader, &AbstractTextReader::focusIn, this, &MessageEditorView::focusInMessageReader);
    }

    connect(m_saveAction, &QAction::triggered, this, &MessageEditorView::saveMessage);
    connectContentActions(this);
    connect(m_cutAction, &QAction::triggered, this, &MessageEditorView::cutMessageToClipboard);
    connect(m_pasteAction, &QAction::triggered, this, &MessageEditorView::pasteMessageFromClipboard);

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
    addressLineEditTextChanged(QString());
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
    buttons->addStretch();
    buttons->addStretch();
    buttons->addWidget(m_verifyDocumentsButton);
    buttons->addStretch();
    attachments->addLayout(buttons);
    layout->addLayout(attachments);

    m_sendButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    // As tall as the address rows beside it, but for the least rows of a list: the tool bar's
    // height is the body's loss.
    m_documentsListWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Ignored);
    utils::ShowRows(m_documentsListWidget);
    m_documentsListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_documentsListWidget->setSortingEnabled(true);

    m_addresseeToolBar->setWindowTitle(tr("AddresseeToolbar"));
    m_addresseeToolBar->setMovable(false);
    m_addresseeToolBar->setFloatable(false);
    m_addresseeToolBar->addWidget(widget);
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
    const std::size_t end = stored.find('\0');
    const std::string body = end == std::string::npos ? stored : stored.substr(0, end);
    auto* document = new TextDocument(this);
    m_editor->setDocument(document);
    m_editor->setHtml(QString::fromStdString(body));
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
    messagewindow::LoadAttachments(m_message.message_id(), m_documentsListWidget, [this](const QString& why) {
        statusBar()->showMessage(messagewindow::AttachmentsNotReadText(why));
    });
}

void MessageEditorView::initializeMessageReader()
{
    if (m_message.has_message_parent_chain_cache()) {
        // The chain the browser built when it showed the message; no later update carries it.
        displayCachedChain(m_message.message_parent_chain_cache());
        m_message.clear_message_parent_chain_cache();
        return;
    }
    displayMessageParentChain();
}

void MessageEditorView::displayMessageParentChain()
{
    if (m_message.message_parent_relation() == qelt::data::Message::PARENT_RELATION_NONE)
        return;
    readPage(this, m_message, MessagePage::Parts::Earlier, [this](const MessagePage& page) {
        if (!page.whyNotRead().isEmpty())
            statusBar()->showMessage(messagewindow::PageNotReadText(page.whyNotRead()));
    });
}

// Focus routing.

void MessageEditorView::disconnectPanes()
{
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
    setActionsEnabled(true);
    enableMessageReaderWidgets(false);
    connectTextEditor(true);
}

void MessageEditorView::focusInMessageReader(QFocusEvent*)
{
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
    if (enable)
        m_findAction->setEnabled(true);
}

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
    if (!showPageRead())
        displayMessageParentChain();
}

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

// Recipients.

void MessageEditorView::addressLineEditTextChanged(const QString&)
{
    writes().update();
}

void MessageEditorView::addUsersTo()
{
    pickRecipients(qelt::data::Message::TO);
}

void MessageEditorView::addUsersCc()
{
    pickRecipients(qelt::data::Message::CC);
}

void MessageEditorView::addUsersBcc()
{
    pickRecipients(qelt::data::Message::BCC);
}

void MessageEditorView::readRecipients(std::function<void(bool)> then)
{
    std::vector<qelt::data::Message_ufield> unknown;
    for (const qelt::data::Message_ufield field :
        {qelt::data::Message::TO, qelt::data::Message::CC, qelt::data::Message::BCC}) {
        if (!m_recipients[std::size_t(field)])
            unknown.push_back(field);
    }
    if (unknown.empty()) {
        if (then)
            QMetaObject::invokeMethod(this, [then] { then(true); }, Qt::QueuedConnection);
        return;
    }
    // The fields' reads go together; `then` runs once the last has landed, the failure (told
    // once) with it.
    struct Reading
    {
        std::size_t waiting = 0;
        QString why;
    };
    const auto reading = std::make_shared<Reading>();
    reading->waiting = unknown.size();
    for (const qelt::data::Message_ufield field : unknown) {
        ReadMessageUsers(m_message.message_id(), field)
            .then(this, [this, field, reading, then](const MessageUsers& read) {
                if (read.whyNotRead.isEmpty()) {
                    m_recipients[std::size_t(field)] = read.users;
                    showRecipients(field);
                } else if (reading->why.isEmpty()) {
                    reading->why = read.whyNotRead;
                }
                if (--reading->waiting > 0)
                    return;
                if (!reading->why.isEmpty())
                    statusBar()->showMessage(messagewindow::RecipientsNotReadText(reading->why));
                if (then)
                    then(reading->why.isEmpty());
            });
    }
}

void MessageEditorView::showRecipients(qelt::data::Message_ufield field)
{
    QLineEdit* const lines[] = {m_toLineEdit, m_ccLineEdit, m_bccLineEdit};
    const std::optional<qelt::data::Users>& users = m_recipients[std::size_t(field)];
    messagewindow::ShowNamesLine(lines[field], users ? FormatUserNames(*users) : QString());
    writes().update();
}

void MessageEditorView::changeLanded(const std::shared_ptr<Changes>& changes, const Answer& answer)
{
    if (!answer.done() && changes->refused++ == 0) {
        changes->why = answer.whyNotDone();
        changes->verdict = answer.verdict();
    }
    if (--changes->waiting == 0 && changes->refused > 0)
        serverreply::ShowRefusal(this, changes->text, changes->why, changes->verdict);
}

void MessageEditorView::pickRecipients(qelt::data::Message_ufield field)
{
    // The picker offers the recipients the window holds: those of the field chosen, and none of
    // the two others. Fields not read yet are read first.
    if (!m_recipients[0] || !m_recipients[1] || !m_recipients[2]) {
        readRecipients([this, field](bool known) {
            if (known)
                pickRecipients(field);
        });
        return;
    }
    SelectUsersDialog dialog(this);
    for (const qelt::data::User& user : m_recipients[std::size_t(field)]->user())
        dialog.addUser(user);
    // A user stands in one field only: those of the two other fields are not offered.
    for (int other = qelt::data::Message::TO; other <= qelt::data::Message::BCC; ++other) {
        if (other == field)
            continue;
        for (const qelt::data::User& user : m_recipients[std::size_t(other)]->user())
            dialog.addExcludedUser(user.user_id());
    }
    dialog.init();
    if (modal::exec(dialog) != QDialog::Accepted || !m_recipients[std::size_t(field)])
        return;

    const qelt::data::Users selected = dialog.selectedUsers();
    const std::vector<qelt::data::User> chosen = sortedUsers(selected);
    const std::vector<qelt::data::User> before = sortedUsers(*m_recipients[std::size_t(field)]);
    std::vector<qelt::data::User> kept;
    std::set_intersection(
        chosen.begin(), chosen.end(), before.begin(), before.end(), std::back_inserter(kept), userIdLess);
    std::vector<qelt::data::User> added;
    std::set_difference(
        chosen.begin(), chosen.end(), kept.begin(), kept.end(), std::back_inserter(added), userIdLess);
    std::vector<qelt::data::User> removed;
    std::set_difference(
        before.begin(), before.end(), kept.begin(), kept.end(), std::back_inserter(removed), userIdLess);
    // Every change goes in this turn; the line shows each once the server has done it, and the
    // changes not done are told once, when the last has landed.
    const auto changes = std::make_shared<Changes>();
    changes->text = tr("RecipientsNotSavedWarning");
    changes->waiting = int(added.size() + removed.size());
    insertUsers(added, field, changes);
    deleteUsers(removed, changes);
}

void MessageEditorView::insertUsers(const std::vector<qelt::data::User>& users,
    qelt::data::Message_ufield field, const std::shared_ptr<Changes>& changes)
{
    for (const qelt::data::User& user : users) {
        qelt::data::InsertMessageUserRequest request;
        qelt::data::Message* recipient = request.mutable_message();
        recipient->set_message_user_message_id(m_message.message_id());
        recipient->set_message_user_user_id(user.user_id());
        recipient->set_message_user_message_folder_id(user.user_message_folder_id());
        recipient->set_message_user_field(field);
        recipient->set_message_user_properties(0);
        recipient->set_message_user_creation_date(nowText());
        requests()
            .send(common::opcode::InsertMessageUser, common::tag::Plain, request, changes->text)
            .then(this, [this, user, field, changes](const Answer& answer) {
                // The line shows the user picked once the server holds him, after those it held.
                std::optional<qelt::data::Users>& held = m_recipients[std::size_t(field)];
                if (answer.done() && held) {
                    const auto& listed = held->user();
                    if (std::none_of(listed.begin(), listed.end(),
                            [&user](const qelt::data::User& one) { return one.user_id() == user.user_id(); }))
                        *held->add_user() = user;
                    showRecipients(field);
                }
                changeLanded(changes, answer);
            });
    }
}

void MessageEditorView::deleteUsers(
    const std::vector<qelt::data::User>& users, const std::shared_ptr<Changes>& changes)
{
    // A recipient removed leaves his line with the news of his copy's end (recordGone).
    for (const qelt::data::User& user : users) {
        qelt::data::DeleteMessageUserRequest request;
        request.set_message_user_message_id(m_message.message_id());
        request.set_message_user_user_id(user.user_id());
        requests()
            .send(common::opcode::DeleteMessageUser, common::tag::Plain, request, changes->text)
            .then(this, [this, changes](const Answer& answer) { changeLanded(changes, answer); });
    }
}

// Subject, body, send, discard and close.

bool MessageEditorView::serializeBody(std::string& body)
{
    const QByteArray html = m_editor->document()->toHtml().toUtf8();
    if (html.size() > MaximumBodySize) {
        QMessageBox box(this);
        box.setText(tr("MessageContainsExcessCharacters"));
        modal::exec(box);
        return false;
    }
    body = html.toStdString();
    return true;
}

bool MessageEditorView::editedBody(std::optional<std::string>& body)
{
    body.reset();
    if (!m_editor->document()->isModified())
        return true;
    body.emplace();
    return serializeBody(*body);
}

void MessageEditorView::editSubject()
{
    bool accepted = false;
    const QString text = modal::getText(this, tr("EditMessageInputDialog"), tr("MessageSubject:"),
        QLineEdit::Normal, m_subjectLineEdit->text(), &accepted);
    const QString subject = text.trimmed();
    std::optional<std::string> body;
    if (!accepted || subject.isEmpty() || !editedBody(body))
        return;
    storeMessage(subject.toStdString(), body);
}

void MessageEditorView::saveMessage()
{
    save([this](bool stored) {
        if (!stored || isClosing())
            return;
        // What other sessions wrote in the message since it opened is learnt once the save is
        // shown as done, outside the save: nobody waits for it.
        const ExchangeFlight::FollowUpScope followUp;
        storedrecord::message(m_message.message_id())
            .then(this, [this](const storedrecord::Stored<qelt::data::Message>& read) {
                if (!read.record || recordDeleted())
                    return;
                qelt::data::Message message = *read.record;
                message.clear_message_body();
                message.clear_message_parent_chain_cache();
                message.clear_message_chain_cache();
                m_message.MergeFrom(message);
                utils::SetShownText(m_subjectLineEdit, QString::fromStdString(m_message.message_subject()));
                modificationChanged(m_editor->document()->isModified());
            });
    });
}

void MessageEditorView::save(std::function<void(bool stored)> saved)
{
    // A save on its way tells its own outcome, and closes the window when a close waits for it.
    if (m_saving)
        return;
    // Nothing goes: a close that waited for this save is the user's to ask again.
    const auto notSaved = [this, saved] {
        m_closeOnceSaved = CloseOnceSaved::No;
        if (saved)
            saved(false);
    };
    if (!mayWriteOrTell()) {
        notSaved();
        return;
    }
    // A save whose outcome is unknown is learnt first: saving again would store the text anew
    // over what may be stored already, and tell nothing of the first.
    const bool due = readBackDue();
    readBackFirst([this, due, saved, notSaved](bool learnt) {
        if (!learnt) {
            serverreply::ShowRefusal(this, tr("MessageNotSavedWarning"), replyreason::outcomeUnknown(),
                RequestLedger::Verdict::Unknown);
            notSaved();
            return;
        }
        if (m_saving)
            return;
        if (!mayWriteOrTell()) {
            notSaved();
            return;
        }
        // The save that went without a reply stored the text: nothing is left to send.
        if (due && !m_editor->document()->isModified()) {
            if (saved)
                saved(true);
            closeIfSaved(true);
            return;
        }
        std::optional<std::string> body;
        if (editedBody(body))
            storeMessage(std::nullopt, body, saved);
        else
            notSaved();
    });
}

void MessageEditorView::storeMessage(const std::optional<std::string>& subject,
    const std::optional<std::string>& body, std::function<void(bool stored)> saved)
{
    // The message's id and what the user changed in this window, nothing else of the copy: the
    // folder, permissions and recipients it holds are those of when it opened, and a move or a
    // new permission made since, in this session or another, must stay.
    qelt::data::UpdateMessageRequest request;
    qelt::data::Message* change = request.mutable_message();
    change->set_message_id(m_message.message_id());
    if (subject)
        change->set_message_subject(*subject);
    if (body)
        change->set_message_body(*body);
    m_saving = true;
    writes().update();
    requests()
        .send(common::opcode::UpdateMessage, common::tag::Plain, request, tr("MessageNotSavedWarning"))
        .then(this, [this, body, saved](const Answer& answer) {
            m_saving = false;
            writes().update();
            stored(answer, body);
            if (saved)
                saved(answer.done());
            closeIfSaved(answer.done());
        });
}

void MessageEditorView::saveThenClose(CloseOnceSaved why)
{
    m_closeOnceSaved = why;
    save();
}

void MessageEditorView::closeIfSaved(bool stored)
{
    const CloseOnceSaved why = std::exchange(m_closeOnceSaved, CloseOnceSaved::No);
    if (why == CloseOnceSaved::No)
        return;
    // A save not done was told, and keeps the window open with the text; the next close checks
    // the keys again.
    if (!stored) {
        m_keysCheckedForClose = false;
        return;
    }
    // Text typed after a Send went keeps the window open with it; a close asked meanwhile asks
    // about it.
    if (m_editor->document()->isModified() && why == CloseOnceSaved::Sent)
        return;
    if (!isClosing())
        close();
}

bool MessageEditorView::closesOnceAnswered() const
{
    // A session that ended answers nothing more.
    return !sessionEnded() && (m_checkingKeys || m_closeOnceSaved != CloseOnceSaved::No);
}

void MessageEditorView::stored(const Answer& answer, const std::optional<std::string>& body)
{
    if (answer.judged.recordGone) {
        // Another session deleted the message: the window treats it as deleted, as after a
        // delete in this client, and the close question tells the user.
        closeDeletedLater();
        return;
    }
    if (!answer.done()) {
        // A save whose reply did not come stays marked as not saved until the read-back tells
        // whether the store holds it.
        tellIfNotDone(answer);
        return;
    }
    // What the update carried is the window's copy now (the news brought its subject); the text
    // it sent is saved, unless the user typed on meanwhile.
    QTextDocument* document = m_editor->document();
    if (body) {
        m_message.set_message_body(*body);
        if (document->isModified() && *body == document->toHtml().toUtf8().toStdString())
            document->setModified(false);
    }
    utils::SetShownText(m_subjectLineEdit, QString::fromStdString(m_message.message_subject()));
    modificationChanged(document->isModified());
}

void MessageEditorView::send()
{
    // Sent is saved: the window closes on the save's reply, and a message the server did not
    // store stays open.
    saveThenClose(CloseOnceSaved::Sent);
}

void MessageEditorView::discard()
{
    if (!mayWriteOrTell() || m_discarding)
        return;
    if (!m_editor->document()->isEmpty()) {
        QMessageBox box(this);
        box.setWindowTitle(tr("DeleteMessageDialogTitle"));
        box.setWindowIcon(icon("mail_delete"));
        box.setText(tr("DeleteMessageDialogText"));
        box.setInformativeText(utils::AsTypedText(utils::ShownText(m_message.message_subject())));
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        if (modal::exec(box) != QMessageBox::Ok)
            return;
    }
    // The edits go with the message: the close that follows its end asks nothing. They come
    // back only when the delete is refused, or its outcome is unknown until a read-back finds the
    // message still there.
    QTextDocument* document = m_editor->document();
    m_discardedModified = document->isModified();
    m_discarding = true;
    document->setModified(false);
    qelt::data::DeleteMessageRequest request;
    request.set_message_id(m_message.message_id());
    request.set_message_subject(m_message.message_subject());
    requests()
        .send(common::opcode::DeleteMessage, common::tag::Plain, request, tr("MessageNotDeletedWarning"))
        .then(this, [this](const Answer& answer) { discarded(answer); });
}

void MessageEditorView::discarded(const Answer& answer)
{
    // Done: the message's end (recordGone) closes the window, without a question.
    if (answer.done())
        return;
    if (answer.judged.recordGone) {
        // What the user asked for is so: the message is gone.
        announceGone(GoneRecord::message(m_message.message_id()));
        return;
    }
    if (answer.verdict() == RequestLedger::Verdict::Unknown) {
        // Nobody knows whether the message went: the user is told so, his text is kept as it
        // was, and the read-back tells; a message it finds gone closes the window as discarded.
        if (m_discardedModified)
            m_editor->document()->setModified(true);
        tellIfNotDone(answer);
        return;
    }
    discardFailed();
    // A message others answered stays: the server says so beside its error pair.
    if (messagewindow::RefusalDiagnostic<qelt::data::DeleteMessageReply>(answer).sqls()
        == common::sqlstate::MessageInChain)
        statusBar()->showMessage(tr("DeleteMessageWarning"), 4000);
    else
        tellIfNotDone(answer);
}

void MessageEditorView::discardFailed()
{
    if (!m_discarding)
        return;
    m_discarding = false;
    if (m_discardedModified)
        m_editor->document()->setModified(true);
}

bool MessageEditorView::queryClose(CloseReason)
{
    const bool deleted = recordDeleted();
    // The user discarded the message, and it is gone: there is nothing left to ask about.
    if (deleted && m_discarding)
        return true;
    // A Send, or the Save chosen here before, is on its way: its answer closes the window, or
    // says why not and keeps the text. A message that is gone takes no save, and a close that
    // cannot be refused does not wait.
    if (m_closeOnceSaved != CloseOnceSaved::No && !deleted && mayStayOpen()) {
        m_closeOnceSaved = CloseOnceSaved::Asked;
        return false;
    }
    // The key check reads before it asks: the close waits for it, and is asked again once it
    // was made. A deleted message has no recipients left to lend its documents to, and takes no
    // save; a close that cannot be refused cannot wait.
    if (m_checkingKeys)
        return false;
    if (!deleted && !m_keysCheckedForClose && mayStayOpen() && !availableAttachments().empty()) {
        m_checkingKeys = true;
        checkDocumentKeys(1, [this] {
            m_checkingKeys = false;
            m_keysCheckedForClose = true;
            // A close that ended the check's questions goes its own way.
            if (!isClosing())
                close();
        });
        return false;
    }
    if (!m_editor->document()->isModified()) {
        m_keysCheckedForClose = false;
        return true;
    }
    QMessageBox box(this);
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    // The subject is shown as typed, never taken for markup.
    box.setTextFormat(Qt::PlainText);
    const QString subject = utils::ShownText(m_message.message_subject());
    // Nothing can be saved to a deleted message.
    box.setText(deleted ? tr("MessageDeletedChangesNotSaved").arg(subject)
                        : QStringLiteral("%1 %2%3").arg(
                            tr("DoYouWantToSaveChangesYouMadeTo"), subject, Linguist::tr("QuestionMark")));
    // Save closes the window on the save's reply, once the text is stored; one the server did
    // not store keeps it open, and is told.
    bool saving = false;
    const bool closes = modal::askToSaveBeforeClosing(box, !deleted, mayStayOpen(), [this, &saving] {
        saving = true;
        saveThenClose(CloseOnceSaved::Asked);
        return false;
    });
    // Kept open by Cancel: the next close checks the keys again.
    if (closes || !saving)
        m_keysCheckedForClose = false;
    return closes;
}

std::optional<GoneRecord> MessageEditorView::shownRecord() const
{
    return GoneRecord::message(m_message.message_id());
}

void MessageEditorView::recordGone(const GoneRecord& record)
{
    if (record.kind != GoneRecord::Kind::ReceivedMessage || record.id != m_message.message_id()) {
        TextEditorView<MessageEditor>::recordGone(record);
        return;
    }
    // A recipient removed from the message: whichever field holds him.
    for (const qelt::data::Message_ufield field :
        {qelt::data::Message::TO, qelt::data::Message::CC, qelt::data::Message::BCC}) {
        std::optional<qelt::data::Users>& held = m_recipients[std::size_t(field)];
        if (!held)
            continue;
        auto* users = held->mutable_user();
        const auto gone = std::remove_if(users->begin(), users->end(),
            [&record](const qelt::data::User& user) { return user.user_id() == record.userId; });
        if (gone == users->end())
            continue;
        users->erase(gone, users->end());
        showRecipients(field);
    }
}

void MessageEditorView::recordChanged(const RecordNotice& notice)
{
    const auto* changed = notice.as<qelt::data::Message>();
    if (notice.change != RecordNotice::Change::Changed || notice.ids.kind != GoneRecord::Kind::Message
        || !changed || changed->message_id() != m_message.message_id())
        return;
    // The body is the user's, saved or not: only this window's own save decides on it.
    qelt::data::Message carried = *changed;
    carried.clear_message_body();
    m_message.MergeFrom(carried);
    utils::SetShownText(m_subjectLineEdit, QString::fromStdString(m_message.message_subject()));
    modificationChanged(m_editor->document()->isModified());
}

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
    disconnect(m_textReader, &AbstractTextReader::focusIn, this, nullptr);
    connectTextEditor(true);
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
    setWindowCaption(QStringLiteral("%1%2").arg(utils::ShownText(m_message.message_subject()),
                         changed ? QStringLiteral("*") : QString()),
        QString::fromStdString(MessageDispatcher::getServerName()), QString());
}
