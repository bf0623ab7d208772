#include "messagereaderview.h"

#include "messageeditormanager.h"
#include "messagewindow_p.h"

#include "client/view/keys/documentkeyopener.h"
#include "client/view/serverreply_p.h"
#include "client/view/storedrecord_p.h"

#include "core/lib/registry.h"
#include "core/proxy/messagereader.h"
#include "core/proxy/messagewriter.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/utils.h"
#include "gui/editor/actionavailability.h"
#include "gui/editor/textreader.h"
#include "gui/window/accessibility.h"
#include "gui/window/directexchange.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include "documentkey3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <utility>

namespace {

// One recipient of a new message, for its insert request.
void addRecipient(qelt::data::InsertMessageRequest& request, int userId, int messageFolderId,
    qelt::data::Message_ufield field, const std::string& creationDate)
{
    qelt::data::Message* recipient = request.add_message_user();
    recipient->set_message_user_user_id(userId);
    recipient->set_message_user_field(field);
    recipient->set_message_user_properties(0);
    recipient->set_message_user_creation_date(creationDate);
    recipient->set_message_user_message_folder_id(messageFolderId);
}

} // namespace

MessageReaderView::MessageReaderView(
    const qelt::data::Message& message, const std::optional<MessageAddressees>& addressees, QWidget* parent)
    : AbstractViewWindow(parent)
    , MessageReaderMixin()
    , m_message(message)
    , m_handedAddressees(addressees)
{
    setObjectName(QStringLiteral("MessageReaderView"));
    m_closeAction = addAction(this, m_fileMenu, Linguist::tr("Close"), QKeySequence::Close, QString());
    m_exportToTextFileAction = addAction(this, m_fileMenu, tr("ExportToTextFile"), QString());
    m_exportToPdfFileAction = addAction(this, m_fileMenu, tr("ExportToPdfFile"), QString());
    m_printAction = addAction(this, m_fileMenu, itemicons::icon(QStringLiteral(":icons/32x32/printer.png")),
        Linguist::tr("Print"), QKeySequence::Print, QString());
    m_printPreviewAction = addAction(this, m_fileMenu, Linguist::tr("PrintPreview"), QString());
    m_copyAction = addAction(this, m_editMenu, itemicons::icon(QStringLiteral(":icons/32x32/copy.png")),
        Linguist::tr("Copy"), QString());
    m_selectAllAction = addAction(this, m_editMenu, Linguist::tr("SelectAll"), QString());
    m_findAction
        = addAction(this, m_editMenu, itemicons::icon(QStringLiteral(":icons/32x32/magnifying_glass.png")),
            Linguist::tr("Find"), QKeySequence::Find, QString());
    m_aboutAction = addAction(this, m_helpMenu, Linguist::tr("AboutQELT"), QString());
    m_closeAction->setObjectName(QStringLiteral("Close"));
    m_aboutAction->setObjectName(QStringLiteral("About"));
    setContentActions({m_copyAction, m_selectAllAction, m_findAction, m_exportToTextFileAction,
                          m_exportToPdfFileAction, m_printAction, m_printPreviewAction},
        Qt::TextSelectableByMouse);
    connect(m_closeAction, &QAction::triggered, this, &QWidget::close);
    connect(m_aboutAction, &QAction::triggered, this, &AbstractViewWindow::helpAbout);

    m_addresseeToolBar = new QToolBar(this);
    m_addresseeToolBar->setObjectName(QStringLiteral("AddresseeToolbar"));
    m_replyButton = new QPushButton(tr("ReplyTo"));
    m_replyButton->setObjectName(QStringLiteral("ReplyTo"));
    m_replyLineEdit = new QLineEdit;
    m_replyLineEdit->setObjectName(QStringLiteral("ReplyToLineEdit"));
    m_replyToAllButton = new QPushButton(tr("ReplyToAll"));
    m_replyToAllButton->setObjectName(QStringLiteral("ReplyToAll"));
    m_replyToAllLineEdit = new QLineEdit;
    m_replyToAllLineEdit->setObjectName(QStringLiteral("ReplyToAllLineEdit"));
    m_forwardButton = new QPushButton(tr("ForwardTo"));
    m_forwardButton->setObjectName(QStringLiteral("ForwardTo"));
    m_subjectLabel = new QLabel(tr("Subject"));
    m_subjectLineEdit = new QLineEdit;
    m_subjectLineEdit->setObjectName(QStringLiteral("SubjectLineEdit"));
    m_subjectLabel->setBuddy(m_subjectLineEdit);
    m_documentsListWidget = new QListWidget(m_addresseeToolBar);
    m_documentsListWidget->setObjectName(QStringLiteral("DocumentsListWidget"));
    m_textReader->setObjectName(QStringLiteral("MessageReaderPane"));
    accessibility::nameAfterButton(m_replyLineEdit, m_replyButton);
    accessibility::nameAfterButton(m_replyToAllLineEdit, m_replyToAllButton);
    m_textReader->setAccessibleName(tr("MessageName"));
    m_documentsListWidget->setAccessibleName(tr("AttachedDocumentsName"));

    initializeWindow();
    m_fileMenu->insertSeparator(m_exportToTextFileAction);
    m_fileMenu->insertSeparator(m_printAction);
    for (QAction* action :
        {m_exportToTextFileAction, m_exportToPdfFileAction, m_printAction, m_printPreviewAction})
        action->setEnabled(false);
    m_editMenu->insertSeparator(m_selectAllAction);
    m_editMenu->insertSeparator(m_findAction);
    m_selectAllAction->setEnabled(false);
    m_copyAction->setEnabled(false);
    m_viewMenuAction->setVisible(false);
    m_toolsMenuAction->setVisible(false);

    initializeAddresseeToolBar();
    // What the window reads as it opens goes out in the action that opened it, whose Cancel closes
    // the window (closedWithItsOpening).
    initializeMessageReader();
    initializeDocumentsListWidget();
    connectSignals();
    finishMessageWindow(this, m_copyAction);
    // Copy copies the text selected in the message: it is offered only while there is some.
    QActionGroup* selected = actionavailability::group(this, {m_copyAction});
    connect(m_textReader, &QTextEdit::copyAvailable, selected, &QActionGroup::setEnabled);
}

MessageReaderView::~MessageReaderView()
{
    saveMessageWindowGeometry(this);
}

void MessageReaderView::initializeWindow()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(m_textReader);
    addContentFilters(layout);
    setCentralWidget(central);

    const MessageReader reader(m_message);
    setWindowCaption(utils::ShownText(reader.subject()),
        QString::fromStdString(MessageDispatcher::getServerName()), QString());
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/mail.png")));
    // An answer is a new message on the server: offered by the window's gate, while the window
    // may write, the message's permissions allow it and no answer is on its way; Reply to All
    // once whom it reaches is known.
    const bool reply = reader.permission(MessageProxy::PermissionReply);
    const bool replyAll = reader.permission(MessageProxy::PermissionReplyAll);
    const bool forward = reader.permission(MessageProxy::PermissionForward);
    writes().add(m_replyButton, [this, reply] { return reply && !m_answering; });
    writes().add(m_replyToAllButton, [this, replyAll] { return replyAll && !m_answering && m_everyone; });
    writes().add(m_forwardButton, [this, forward] { return forward && !m_answering; });

    m_replyLineEdit->setReadOnly(true);
    utils::SetShownText(m_replyLineEdit, QString::fromStdString(reader.senderDisplayNameAlphabetical()));
    m_replyToAllLineEdit->setReadOnly(true);
    m_subjectLineEdit->setReadOnly(true);
    utils::SetShownText(m_subjectLineEdit, QString::fromStdString(reader.subject()));
}

void MessageReaderView::initializeAddresseeToolBar()
{
    m_subjectLabel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* grid = new QGridLayout;
    grid->addWidget(m_replyButton, 0, 0);
    grid->addWidget(m_replyLineEdit, 0, 1);
    grid->addWidget(m_replyToAllButton, 1, 0);
    grid->addWidget(m_replyToAllLineEdit, 1, 1);
    grid->addWidget(m_forwardButton, 2, 0);
    grid->addWidget(m_subjectLabel, 3, 0);
    grid->addWidget(m_subjectLineEdit, 3, 1);
    auto* widget = new QWidget(m_addresseeToolBar);
    auto* layout = new QHBoxLayout(widget);
    layout->addLayout(grid);
    m_documentsListWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout->addWidget(m_documentsListWidget);
    m_addresseeToolBar->setWindowTitle(tr("AddresseeToolbar"));
    m_addresseeToolBar->setMovable(false);
    m_addresseeToolBar->setFloatable(false);
    m_addresseeToolBar->addWidget(widget);
    addToolBar(m_addresseeToolBar);
}

void MessageReaderView::initializeMessageReader()
{
    // What the message does not hold is read once, the reads sent together: whom it went to
    // serves the page and Reply to All alike.
    if (m_message.has_message_chain_cache()) {
        // The page the browser built when it showed the message; a rebuild reads the server again.
        displayCachedChain(m_message.message_chain_cache());
        m_message.clear_message_chain_cache();
        // Whom it went to came with the page, read for it by the window that opened it.
        if (const std::optional<MessageAddressees> handed = std::exchange(m_handedAddressees, std::nullopt)) {
            showAddressees(*handed);
            return;
        }
        MessagePage::read(
            this, m_message, MessagePage::Parts::Addressees, [this](const MessagePage& page) { showAddressees(page); });
        return;
    }
    readPage(this, m_message, MessagePage::Parts::Whole,
        [this](const MessagePage& page) { showAddressees(page); });
}

bool MessageReaderView::closedWithItsOpening(const ExchangeFlight::ActionHandle& opening)
{
    // The user cancelled the open: the reader goes with it rather than stay half read, with an
    // empty Reply to All.
    if (!opening.cancelled())
        return false;
    if (!isClosing())
        close();
    return true;
}

void MessageReaderView::showAddressees(const MessagePage& page)
{
    if (closedWithItsOpening(page.action()))
        return;
    // Recipients that could not be read are not nobody: no answer to all reaches too few. The
    // user's Cancel was told by the page's job.
    if (page.cancelled())
        return;
    if (!page.whyNotRead().isEmpty()) {
        tellNotRead(messagewindow::PageNotReadText(page.whyNotRead()));
        return;
    }
    showAddressees(page.addressees());
}

void MessageReaderView::showAddressees(const MessageAddressees& addressees)
{
    const MessageReader reader(m_message);
    qelt::data::Users everyone;
    *everyone.add_user() = reader.sender();
    const int self = messagewindow::SessionUserId();
    for (const qelt::data::Users* users : {&addressees.to, &addressees.cc}) {
        for (const qelt::data::User& user : users->user()) {
            if (user.user_id() != self)
                *everyone.add_user() = user;
        }
    }
    m_everyone = everyone;
    messagewindow::ShowNamesLine(m_replyToAllLineEdit, FormatUserNames(everyone));
    enableAnswers();
}

void MessageReaderView::tellNotRead(const QString& text)
{
    statusBar()->showMessage(text);
}

void MessageReaderView::initializeDocumentsListWidget()
{
    messagewindow::LoadAttachments(m_message.message_id(), m_documentsListWidget, [this](const Answer& answer) {
        if (!closedWithItsOpening(answer.action) && !tellIfCancelled(answer))
            tellNotRead(messagewindow::AttachmentsNotReadText(answer.whyNotDone()));
    });
}

void MessageReaderView::connectSignals()
{
    connectContentFilters(this);
    connect(m_textReader, &QWidget::customContextMenuRequested, this,
        &MessageReaderView::messageReaderContextMenuEvent);
    connectContentActions(this);
    connectChainPane(this);
    connectUseReports(this, m_textReader);
    connect(m_replyButton, &QPushButton::clicked, this, &MessageReaderView::replyTo);
    connect(m_replyToAllButton, &QPushButton::clicked, this, &MessageReaderView::replyToAll);
    connect(m_forwardButton, &QPushButton::clicked, this, &MessageReaderView::forwardTo);
    connect(m_documentsListWidget, &QListWidget::itemDoubleClicked, this,
        &MessageReaderView::documentItemDoubleClicked);
}

// Exports, prints and the clipboard. The message's subject is the name offered for a file or a
// print; what a pane exported, printed or copied is reported by its size.

void MessageReaderView::messageReaderContextMenuEvent(const QPoint& point)
{
    runMessageReaderMenu(this, point);
}

void MessageReaderView::exportMessageToTextFile()
{
    emit exportToTextFile(suggestedFileName(getMessage()));
}

void MessageReaderView::exportMessageToPdfFile()
{
    emit exportToPdfFile(suggestedFileName(getMessage()));
}

void MessageReaderView::printMessage()
{
    emit print(suggestedFileName(getMessage()));
}

void MessageReaderView::printPreviewMessage()
{
    emit printPreview(suggestedFileName(getMessage()));
}

void MessageReaderView::copyMessageToClipboard()
{
    emit copyToClipboard();
}

void MessageReaderView::exportBytesToTextFile(unsigned int bytesOut)
{
    reportUse(this, getMessage(), TextExport, bytesOut);
}

void MessageReaderView::exportBytesToPdfFile(unsigned int bytesOut)
{
    reportUse(this, getMessage(), PdfExport, bytesOut);
}

void MessageReaderView::printBytes(unsigned int bytesOut)
{
    reportUse(this, getMessage(), Printout, bytesOut);
}

void MessageReaderView::copyBytesToClipboard(unsigned int bytesOut)
{
    reportUse(this, m_message, Copy, bytesOut);
}

// Filters.

void MessageReaderView::filterStateChanged(int)
{
    // The page read is shown under the filters as they are now; one the browser built is read.
    if (showPageRead())
        return;
    readPage(this, m_message, MessagePage::Parts::Whole, [this](const MessagePage& page) {
        if (!page.cancelled() && !page.whyNotRead().isEmpty())
            tellNotRead(messagewindow::PageNotReadText(page.whyNotRead()));
    });
}

void MessageReaderView::filterEditCopyStateChanged(int state)
{
    allowCopy(state);
}

void MessageReaderView::filterExportToTextFileStateChanged(int state)
{
    allowExportToTextFile(state);
}

void MessageReaderView::filterExportToPdfFileStateChanged(int state)
{
    allowExportToPdfFile(state);
}

void MessageReaderView::filterPrintStateChanged(int state)
{
    allowPrint(state);
}

// Answers.

void MessageReaderView::replyTo()
{
    answer(qelt::data::Message::PARENT_RELATION_REPLY);
}

void MessageReaderView::replyToAll()
{
    answer(qelt::data::Message::PARENT_RELATION_REPLY_ALL);
}

void MessageReaderView::forwardTo()
{
    answer(qelt::data::Message::PARENT_RELATION_FORWARD);
}

void MessageReaderView::enableAnswers()
{
    writes().update();
}

void MessageReaderView::answer(qelt::data::Message_rfield relation)
{
    // One answer at a time: the buttons wait for the one on its way. A click that came past the
    // gate (the button was on as the window learnt it can write no more) says why and sends
    // nothing.
    if (m_answering || !mayWriteOrTell())
        return;
    m_answering = true;
    enableAnswers();
    // The copy the reader shows is read first: one that another session deleted is treated as
    // deleted here, as after a delete in this client, and no answer to it is made.
    storedrecord::receivedMessage(m_message.message_id(), messagewindow::SessionUserId())
        .then(this, [this, relation](const storedrecord::Stored<qelt::data::Message>& stored) {
            if (!stored.record && stored.missing.gone) {
                serverreply::ShowRefusal(this, tr("MessageNotCreatedWarning"), stored.missing.why);
                // The whole client learns it with the reader: its browser's row goes.
                closeDeletedLater();
                return;
            }
            sendAnswer(relation);
        });
}

void MessageReaderView::sendAnswer(qelt::data::Message_rfield relation)
{
    const MessageReader received(m_message);
    const qelt::data::User& self = Registry::instance()->getUser();
    qelt::data::InsertMessageRequest request;
    qelt::data::Message* message = request.mutable_message();
    MessageWriter writer(*message, self);
    writer.setUserId(self.user_id());
    // A reply to all names the answered message even when its id is unset; the others leave the
    // parent null then.
    const int parentId
        = relation == qelt::data::Message::PARENT_RELATION_REPLY_ALL ? m_message.message_id() : received.id();
    writer.setParentId(parentId);
    writer.setParentRelation(relation);
    writer.setSubject(FormatMessageReplySubject(m_message).toStdString());
    writer.setFolderId(received.folderId());
    for (int bit = MessageProxy::PermissionView; bit <= MessageProxy::PermissionForward; ++bit) {
        const auto permission = static_cast<MessageProxy::Permission>(bit);
        writer.setPermission(permission, received.permission(permission));
    }

    const std::string now = DbTimestamp(boost::posix_time::microsec_clock::universal_time()).toDbString();
    if (relation == qelt::data::Message::PARENT_RELATION_REPLY) {
        addRecipient(
            request, received.userId(), received.senderMessageFolderId(), qelt::data::Message::TO, now);
    } else if (relation == qelt::data::Message::PARENT_RELATION_REPLY_ALL && m_everyone) {
        // The sender as To, then every other recipient of the message as Cc, as the line shows.
        for (int index = 0; index < m_everyone->user_size(); ++index) {
            const qelt::data::User& user = m_everyone->user(index);
            addRecipient(request, user.user_id(), user.user_message_folder_id(),
                index == 0 ? qelt::data::Message::TO : qelt::data::Message::CC, now);
        }
    }
    requests()
        .send(common::tag::Plain, request, tr("MessageNotCreatedWarning"))
        .then(this, [this](const Typed<qelt::data::InsertMessageReply>& answer) { answered(answer); });
}

void MessageReaderView::answered(const Typed<qelt::data::InsertMessageReply>& answer)
{
    // Only an insert that answers with the new id made a message to open: one whose reply lacks
    // it is told as a reply that could not be used.
    const int messageId = messagewindow::InsertedMessageId(answer);
    if (!messageId) {
        m_answering = false;
        enableAnswers();
        if (tellIfCancelled(answer))
            return;
        // The user can try again.
        serverreply::ShowRefusal(this, tr("MessageNotCreatedWarning"),
            answer.done() ? replyreason::unreadableReply() : answer.whyNotDone(), answer.verdict());
        return;
    }
    openAsked([this, &answer, messageId] {
        MessageEditorManager::openOrRaise(bus(), messagewindow::CreatedMessage(answer, messageId), true);
    });
    close();
}

std::optional<GoneRecord> MessageReaderView::shownRecord() const
{
    return GoneRecord::receivedMessage(m_message.message_id(), messagewindow::SessionUserId());
}

void MessageReaderView::recordNews(const RecordNotice& notice)
{
    if (notice.change == RecordNotice::Change::Gone
        && notice.ids == GoneRecord::message(m_message.message_id()))
        closeDeletedLater();
    else
        AbstractViewWindow::recordNews(notice);
}

// Attachments.

void MessageReaderView::documentItemDoubleClicked(QListWidgetItem* item)
{
    if (item)
        openDocument(messagewindow::AttachedDocument(item));
}

void MessageReaderView::openDocument(const qelt::data::Document& document)
{
    if (messagewindow::TellAttachmentNotAvailable(this, document))
        return;
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_document_id(document.document_id());
    request.set_document_key_user_id(messagewindow::SessionUserId());
    const QString name = utils::ShownText(document.document_name());
    directexchange::send(request).then(this, [this, name](const auto& answer) {
        // A key that could not be read is not a key the user lacks: the reader says why instead.
        if (!answer.done()) {
            if (!tellIfCancelled(answer))
                serverreply::ShowRefusal(this, tr("DocumentKeyNotReadWarning").arg(name, answer.whyNotDone()));
            return;
        }
        const auto* reply = answer.reply();
        if (reply && reply->document_key_size() == 1) {
            const DocumentKeyOpener opener(reply->document_key(0));
            opener.open(this);
            return;
        }
        // The document's name is shown as typed, never taken for markup.
        QMessageBox box(this);
        box.setTextFormat(Qt::PlainText);
        box.setText(tr("HandleSelectDocumentKeyFailureText").arg(name));
        box.setInformativeText(
            utils::AsTypedText(tr("HandleSelectDocumentKeyFailureInformativeText").arg(name)));
        box.setStandardButtons(QMessageBox::Ok);
        modal::exec(box);
    });
}
