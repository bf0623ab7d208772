#pragma once

#include "messagereadermixin.h"

#include "gui/window/abstractviewwindow.h"
#include "gui/window/requestledger.h"

#include "message3.pb.h"
#include "users3.pb.h"

#include <optional>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolBar;

namespace qelt::data {
class Document;
}

// The window in which a recipient reads one received message: the message and its chain as one
// page under the four content filters, the documents attached to it, and Reply, Reply to All and
// Forward, each allowed by the message's permissions. What the page shows that the message does
// not hold (whom it went to, the earlier messages, the attachments) is read once, the reads sent
// together as the window opens; Reply to All waits for the recipients. Answering creates the new
// message on the server, hands it to the message editor and closes the reader. Every export, print and copy of
// the page is reported as a local audit request. Double-clicking an attachment opens it through
// the user's own document key.
class MessageReaderView : public AbstractViewWindow, public MessageReaderMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageReaderView)

public:
    // addressees: whom the message went to, as the window that opens it read them already with
    // the page the message carries (its chain cache); none: the reader reads them.
    explicit MessageReaderView(const qelt::data::Message& message,
        const std::optional<MessageAddressees>& addressees = std::nullopt, QWidget* parent = nullptr);
    ~MessageReaderView() override;

    const qelt::data::Message& getMessage() const { return m_message; }

signals:
    void exportToTextFile(const QString& pathName);
    void exportToPdfFile(const QString& pathName);
    void print(const QString& fileName);
    void printPreview(const QString& fileName);
    void copyToClipboard();

public slots:
    void messageReaderContextMenuEvent(const QPoint& point);
    void exportMessageToTextFile();
    void exportMessageToPdfFile();
    void printMessage();
    void printPreviewMessage();
    void copyMessageToClipboard();
    void exportBytesToTextFile(unsigned int bytesOut);
    void exportBytesToPdfFile(unsigned int bytesOut);
    void printBytes(unsigned int bytesOut);
    void copyBytesToClipboard(unsigned int bytesOut);
    void replyTo();
    void replyToAll();
    void forwardTo();
    void filterStateChanged(int state);
    void filterEditCopyStateChanged(int state);
    void filterExportToTextFileStateChanged(int state);
    void filterExportToPdfFileStateChanged(int state);
    void filterPrintStateChanged(int state);
    void documentItemDoubleClicked(QListWidgetItem* item);

protected:
    // The user's copy of the message.
    std::optional<GoneRecord> shownRecord() const override;
    // The copy goes with the message its author deleted, too.
    void recordNews(const RecordNotice& notice) override;

private:
    void initializeWindow();
    void initializeAddresseeToolBar();
    void initializeMessageReader();
    void initializeDocumentsListWidget();
    void connectSignals();
    void openDocument(const qelt::data::Document& document);
    // Makes the answer of that kind, once the copy shown is known to be there still.
    void answer(qelt::data::Message_rfield relation);
    void sendAnswer(qelt::data::Message_rfield relation);
    // Reply, Reply to All and Forward, each as the message's permissions allow, while no answer
    // is on its way; Reply to All once whom it reaches is known.
    void enableAnswers();
    // The answer's reply: the new message opens in the editor and the reader closes; else the
    // user is told why, and the reader stays.
    void answered(const Typed<qelt::data::InsertMessageReply>& answer);
    // Whom a reply to all reaches, once the message's recipients are read: the sender, then every
    // To and Cc recipient but the reader himself.
    void showAddressees(const MessagePage& page);
    void showAddressees(const MessageAddressees& addressees);
    // Says in the status bar what part of what the window shows could not be read.
    void tellNotRead(const QString& text);
    // Closes the window when the user cancelled the action that opened it, which the reads the
    // window made as it opened went out in (opening); true then.
    bool closedWithItsOpening(const ExchangeFlight::ActionHandle& opening);

    qelt::data::Message m_message;
    // Whom the message went to, as the window that opened it read them with its page; taken as
    // the window opens.
    std::optional<MessageAddressees> m_handedAddressees;
    // Everyone a reply to all reaches, once the recipients were read.
    std::optional<qelt::data::Users> m_everyone;
    // An answer is on its way: the buttons that make one wait for it.
    bool m_answering = false;
    QAction* m_closeAction;
    QAction* m_exportToTextFileAction;
    QAction* m_exportToPdfFileAction;
    QAction* m_printAction;
    QAction* m_printPreviewAction;
    QAction* m_copyAction;
    QAction* m_selectAllAction;
    QAction* m_findAction;
    QAction* m_aboutAction;
    QToolBar* m_addresseeToolBar;
    QPushButton* m_replyButton;
    QLineEdit* m_replyLineEdit;
    QPushButton* m_replyToAllButton;
    QLineEdit* m_replyToAllLineEdit;
    QPushButton* m_forwardButton;
    QLabel* m_subjectLabel;
    QLineEdit* m_subjectLineEdit;
    QListWidget* m_documentsListWidget;
};
