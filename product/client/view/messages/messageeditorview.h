#pragma once

#include "messagereadermixin.h"

#include "gui/editor/messageeditor.h"
#include "gui/editor/texteditorview.h"
#include "gui/window/requestledger.h"

#include "message3.pb.h"
#include "user3.pb.h"
#include "users3.pb.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QAction;
class QFocusEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace qelt::data {
class DeleteMessageReply;
class DocumentKey;
} // namespace qelt::data

namespace messageeditorview {

// The recipients of the message (To, Cc and Bcc, in the server's order) who hold no document key
// for the document, read with two blocking exchanges. When recipientsRead is given it tells
// whether the recipients could be read at all; when keysNotRead is given it gets why the keys of
// the document could not be read (empty when they were). When either could not be read, nobody
// is returned: a recipient is never taken to lack a key that was only not read.
qelt::data::Users GetMessageUsersWithoutDocumentKeyForDocument(
    int messageId, int documentId, bool* recipientsRead = nullptr, QString* keysNotRead = nullptr);

} // namespace messageeditorview

// The window in which the logged-on user composes one of his own messages: its To, Cc and Bcc
// recipients, its subject, its rich-text body and its attached documents, over the chain of the
// message it answers or forwards. The message exists on the server already; every change is sent
// when it is made — each recipient added or removed, each document attached or detached, the
// subject, the body on Save. Send saves and closes; Discard deletes the message, after which the
// editor's manager closes the window. Whenever the window closes it checks that every recipient
// holds a document key for every attached document and offers to create the missing ones.
//
// Copy, export and print serve the pane that last took the focus: the body, or the chain pane,
// where they follow the content filters. Every export, print and clipboard transfer is reported as
// a local audit request.
class MessageEditorView : public TextEditorView<MessageEditor>, public MessageReaderMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageEditorView)

public:
    // The largest body, in UTF-8 bytes of its HTML, that may be saved.
    static constexpr int MaximumBodySize = 0x100000;

    MessageEditorView(const qelt::data::Message& message, QWidget* parent = nullptr);
    ~MessageEditorView() override;

    const qelt::data::Message& getMessage() const { return m_message; }

    // True while the delete of its message that this window sent is on its way: its reply has
    // not come, or is being judged.
    bool isActiveView() const;

signals:
    void exportToTextFile(const QString& pathName);
    void exportToPdfFile(const QString& pathName);
    void print(const QString& fileName);
    void printPreview(const QString& fileName);
    void cutToClipboard();
    void copyToClipboard();
    void pasteFromClipboard();

public slots:
    void messageReaderContextMenuEvent(const QPoint& point);
    void exportMessageToTextFile();
    void exportMessageToPdfFile();
    void printMessage();
    void printPreviewMessage();
    void cutMessageToClipboard();
    void copyMessageToClipboard();
    void pasteMessageFromClipboard();
    void exportBytesToTextFile(unsigned int bytesOut);
    void exportBytesToPdfFile(unsigned int bytesOut);
    void printBytes(unsigned int bytesOut);
    void cutBytesToClipboard(unsigned int bytesOut);
    void copyBytesToClipboard(unsigned int bytesOut);
    void pasteBytesFromClipboard(unsigned int bytesIn);
    void attachDocument();
    void detachDocument();
    void openDocument(QListWidgetItem* item);
    // With confirmation 0 (the user asked) a run that finds nothing missing says so; with 1 (the
    // window is closing) it stays silent.
    void verifyDocumentKeys(int confirmation = 0);
    void addressLineEditTextChanged(const QString& text);
    void modificationChanged(bool changed);
    void send();
    void discard();
    void addUsersTo();
    void addUsersCc();
    void addUsersBcc();
    void editSubject();
    void saveMessage();
    void focusInTextEditor(QFocusEvent* focusEvent);
    void focusInMessageReader(QFocusEvent* focusEvent);
    void filterStateChanged(int state);
    void filterEditCopyStateChanged(int state);
    void filterExportToTextFileStateChanged(int state);
    void filterExportToPdfFileStateChanged(int state);
    void filterPrintStateChanged(int state);
    void processError(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply) override;
    void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        const std::string& reply) override;
    void initializeEditMenu() override;

    QString unsavedChanges() const override;

protected:
    bool queryClose(CloseReason reason) override;
    std::optional<GoneRecord> shownRecord() const override;
    // Reads the message back after a save whose reply did not come: saved when the store holds
    // what it sent, deleted when the store holds no such message.
    ReadBack readBack(const RequestLedger::Request& write) override;
    void keepWithoutSession() override;

private:
    void connectSignals();
    void initializeWindow();
    void initializeFileMenu();
    void initializeViewMenu();
    void initializeToolsMenu();
    void initializeAddresseeToolBar();
    void initializeMessageEditor();
    void initializeDocumentsListWidget();
    void initializeMessageReader();
    void displayMessageParentChain();
    void handleUpdateMessage(const std::string& request, const RequestLedger::Asked& asked);
    void handleDeleteMessageDocument(const std::string& request, const RequestLedger::Asked& asked);
    void handleDeleteMessage(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void handleDeleteMessageError(const std::string& reply, const RequestLedger::Asked& asked);
    // The server did not store this window's own update: it says why, once, and its sender
    // learns it.
    void storeRefused(const RequestLedger::Request& asked, const QString& reason);
    // The delete of this window's message that it sent was refused: it says why, once.
    void deleteRefused(const RequestLedger::Asked& asked, const qelt::data::DeleteMessageReply& reply,
        const QString& reason);
    // Counts a refused change of the message's recipients or attachments, and keeps why.
    template <typename Request>
    void judgeChange(const std::string& request, const RequestLedger::Asked& asked);
    // Why the reply being handled was not done, as the window's one way in judged it; empty when
    // it was.
    QString whyNotDone() const;
    // Tells, once, that the changes of the recipients or attachments counted were refused, and why.
    void tellRefusedChanges(const QString& text);
    bool addUsers(const qelt::data::Message& message, QString& text, qelt::data::Message_ufield field);
    void insertUsers(const qelt::data::Message& message, const std::vector<qelt::data::User>& users,
        qelt::data::Message_ufield field);
    void deleteUsers(const qelt::data::Message& message, const std::vector<qelt::data::User>& users);
    void connectTextEditor(bool connect);
    void connectMessageReader(bool connect);
    void disconnectPanes();
    void enableMessageReaderWidgets(bool enable);
    void filterMessageReader();
    // The body as it would be saved; false when it is too long, after telling the user.
    bool serializeBody(std::string& body);
    // Saves the body (when edited) with the rest of the message; true when the server stored it.
    bool save();
    // Sends the subject and the body given as the update of this window; true when the server
    // stored them, after which the message as the server holds it is the window's copy. A refusal
    // is told to the user and changes nothing.
    bool storeMessage(const std::optional<std::string>& subject, const std::optional<std::string>& body);
    // The user's Discard did not delete the message (refused, not sent, or nobody knows yet):
    // his text is as unsaved as it was.
    void discardFailed();
    // Puts the controls that write to the server under the window's gate.
    void initializeWrites();
    // Tells the key check why the server did not carry out its insert, from the reply to it.
    void judgeDocumentKeyInsert(const RequestLedger::Asked& asked);

    qelt::data::Message m_message;
    // From the user's Discard until its delete is refused: the edits were given up with the
    // message, and the window goes without a question once the message is gone. Whether the
    // text was modified before, for a delete that is refused or whose outcome is unknown.
    bool m_discarding = false;
    bool m_discardedModified = false;
    // The body a save sent whose reply did not come, until a read-back tells its outcome.
    // Changes of the recipients or the attachments that the server refused since the user's
    // last choice, and why the first of them was.
    int m_refusedChanges = 0;
    QString m_refusalReason;
    RequestLedger::Verdict m_refusalVerdict = RequestLedger::Verdict::Refused;
    QMenu* m_attachMenu;
    QAction* m_attachDocumentAction;
    QAction* m_verifyDocumentKeysAction;
    QToolBar* m_addresseeToolBar;
    QPushButton* m_sendButton;
    QPushButton* m_discardButton;
    QPushButton* m_toButton;
    QPushButton* m_ccButton;
    QPushButton* m_bccButton;
    QPushButton* m_subjectButton;
    QLineEdit* m_toLineEdit;
    QLineEdit* m_ccLineEdit;
    QLineEdit* m_bccLineEdit;
    QLineEdit* m_subjectLineEdit;
    QListWidget* m_documentsListWidget;
    QToolButton* m_addDocumentButton;
    QToolButton* m_removeDocumentButton;
    QToolButton* m_verifyDocumentsButton;
};
