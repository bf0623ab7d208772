#pragma once

#include "messagereadermixin.h"

#include "gui/editor/messageeditor.h"
#include "gui/editor/texteditorview.h"
#include "gui/window/requestledger.h"

class ActionJob;

#include "message3.pb.h"
#include "user3.pb.h"
#include "users3.pb.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActionJob;
class QAction;
class QFocusEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

template <typename Record> class SavedText;

namespace qelt::data {
class Document;
} // namespace qelt::data

// The window in which the logged-on user composes one of his own messages: its To, Cc and Bcc
// recipients, its subject, its rich-text body and its attached documents, over the chain of the
// message it answers or forwards. The message exists on the server already; every change is sent
// when it is made — each recipient added or removed, each document attached or detached, the
// subject, the body on Save — and its answer comes to the change's continuation. What the window
// shows that the message does not hold (its recipients, its attachments, the chain) is read as it
// opens, the reads sent together; a message this client has just created is known to have no
// attachments, and recipients only when it answers another. Send saves and closes on the save's
// reply; Discard deletes the message, whose end closes the window. Whenever the window closes it
// checks that every recipient holds a document key for every attached document and offers to
// create the missing ones; the check reads first, and the close is asked again once it is made.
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

    // `created`: the client has just created the message (its open request's tag NewMessage).
    MessageEditorView(const qelt::data::Message& message, QWidget* parent = nullptr, bool created = false);
    ~MessageEditorView() override;

    const qelt::data::Message& getMessage() const { return m_message; }
    // Takes the unsaved text of an editor of the same message left open from a session that
    // ended: the text is this window's to save.
    void takeTextLeft(const MessageEditorView& left);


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
    void initializeEditMenu() override;

    QString unsavedChanges() const override;
    // A close waits for what the window does before it goes: a Send, or the Save chosen at its
    // question, on its way, and the check of the attachments' keys.
    bool closesOnceAnswered() const override;
    // A close checks the attachments' keys before it goes: that reads, and may ask.
    bool closeAsksFirst() const override;

protected:
    bool queryClose(CloseReason reason) override;
    std::optional<GoneRecord> shownRecord() const override;
    // What another window changed of the message (a move, its permissions): the window's copy
    // takes it, and the user's unsaved edits stay. A recipient removed from the message leaves
    // its line; the message's end closes the window.
    void recordNews(const RecordNotice& notice) override;
    void keepWithoutSession() override;

private:
    struct KeyCheck;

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
    // Reads the recipient fields not known yet, together; then runs `then` (from the event loop)
    // with whether all three are known.
    void readRecipients(std::function<void(bool known)> then = {});
    // What a recipient added or removed reads back when its reply did not come: the lines.
    RequestLedger::ReadBack recipientsReadBack();
    // Shows the recipients of the field as the window holds them.
    void showRecipients(qelt::data::Message_ufield field);
    // The recipient leaves whichever line holds him.
    void removeRecipient(int userId);
    // Opens the picker of the field over the recipients held, and sends what changed as one
    // action (job).
    void pickRecipients(qelt::data::Message_ufield field);
    void insertUsers(const std::shared_ptr<ActionJob>& job, const std::vector<qelt::data::User>& users,
        qelt::data::Message_ufield field);
    void deleteUsers(const std::shared_ptr<ActionJob>& job, const std::vector<qelt::data::User>& users);
    void connectTextEditor(bool connect);
    void connectMessageReader(bool connect);
    void disconnectPanes();
    void enableMessageReaderWidgets(bool enable);
    void filterMessageReader();
    // The body as it would be saved; false when it is too long, after telling the user.
    bool serializeBody(std::string& body);
    // The body to send with a write: none when it is as saved; false when it is too long, after
    // telling the user.
    bool editedBody(std::optional<std::string>& body);
    // Saves the body (when edited) with the rest of the message, once a save whose outcome is
    // unknown has been read back; then runs `saved` with whether the server stored it.
    void save(std::function<void(bool stored)> saved = {});
    // Sends the subject and the body given as the update of this window, a step of the job;
    // `saved` learns whether the server stored them, after which the window shows them saved. A
    // refusal is told by the job and changes nothing.
    void storeMessage(const std::shared_ptr<ActionJob>& job, const std::optional<std::string>& subject,
        const std::optional<std::string>& body, std::function<void(bool stored)> saved = {});
    // The answer to the window's update of the subject and the body it sent.
    void stored(ActionJob& job, const Answer& answer, const std::optional<std::string>& subject,
        const std::optional<std::string>& body);
    // The message as the store holds it, laid in the window: whole after a read-back, all but
    // the body (the user's) otherwise.
    void takeStored(const qelt::data::Message& stored, bool whole);
    // The save's read-back and re-read, which the document editor shares.
    std::unique_ptr<SavedText<qelt::data::Message>> savedText();
    // What the user's Discard reads back when its reply did not come.
    RequestLedger::ReadBack discardReadBack();
    // Saves, and closes the window once the server stored the text.
    void saveThenClose(CloseOnceSaved why);
    // The save a close waited for was answered: the window goes when it was stored.
    void closeIfSaved(bool stored);
    // The answer to the user's Discard.
    void discarded(const Typed<qelt::data::DeleteMessageReply>& answer);
    // The user's Discard did not delete the message (refused, not sent, or nobody knows yet):
    // his text is as unsaved as it was.
    void discardFailed();
    // Puts the controls that write to the server under the window's gate.
    void initializeWrites();
    // The documents attached, as the list holds them, that are still available.
    std::vector<qelt::data::Document> availableAttachments() const;
    // Checks that every recipient holds a key to every attachment still available and offers
    // to create those missing: the recipients and the keys of every attachment are read
    // together, the questions asked, the keys accepted created; then `checked` runs. With
    // confirmation 0 (the user asked) a check that finds nothing missing says so.
    void checkDocumentKeys(int confirmation, std::function<void()> checked = {});
    // Once the check has read: asks about the documents whose recipients lack keys, creates the
    // keys accepted, and tells what is left.
    void askForMissingKeys(const std::shared_ptr<KeyCheck>& check, int confirmation, std::function<void()> checked);
    // Asks about the document when some of the check's recipients lack a key to it, and creates
    // the keys the user accepts, as steps of the job.
    void offerMissingKeys(const std::shared_ptr<ActionJob>& job, const std::shared_ptr<KeyCheck>& check,
        const qelt::data::Document& document);
    void tellKeyCheck(const KeyCheck& check, int confirmation, const std::function<void()>& checked);

    qelt::data::Message m_message;
    std::unique_ptr<SavedText<qelt::data::Message>> m_savedText;
    // The client has just created the message: it has no attachments to read.
    bool m_created = false;
    // The recipients of each field (To, Cc, Bcc) as the window holds them; none until read.
    std::array<std::optional<qelt::data::Users>, 3> m_recipients;
    // The job of this window's save on its way: Save and Send wait for it while the job runs, and
    // no longer once it ended, however it ended (a job killed by the user's Cancel runs none of
    // its continuations).
    std::weak_ptr<ActionJob> m_savingJob;
    bool saving() const;
    // The key check of a close runs, or was made and the close goes on: it is not made twice.
    bool m_checkingKeys = false;
    bool m_keysCheckedForClose = false;
    // From the user's Discard until its delete is refused: the edits were given up with the
    // message, and the window goes without a question once the message is gone. Whether the
    // text was modified before, for a delete that is refused or whose outcome is unknown.
    bool m_discarding = false;
    bool m_discardedModified = false;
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
