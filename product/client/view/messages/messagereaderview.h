#pragma once

#include "messagereadermixin.h"

#include "gui/window/abstractviewwindow.h"
#include "gui/window/requestledger.h"

#include "message3.pb.h"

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
// Forward, each allowed by the message's permissions. Answering creates the new message on the
// server, hands it to the message editor and closes the reader. Every export, print and copy of
// the page is reported as a local audit request. Double-clicking an attachment opens it through
// the user's own document key.
class MessageReaderView : public AbstractViewWindow, public MessageReaderMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageReaderView)

public:
    MessageReaderView(const qelt::data::Message& message, QWidget* parent = nullptr);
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
    void processError(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply) override;
    void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        const std::string& reply) override;

protected:
    // The user's copy of the message.
    std::optional<GoneRecord> shownRecord() const override;
    // The copy goes with the message its author deleted, too.
    void recordGone(const GoneRecord& record) override;

private:
    void initializeWindow();
    void initializeAddresseeToolBar();
    void initializeMessageReader();
    void initializeDocumentsListWidget();
    void connectSignals();
    void openDocument(const qelt::data::Document& document);
    void answer(qelt::data::Message_rfield relation);
    void handleInsertMessage(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    // The answer this window sent was not created: it says so, once.
    void answerRefused(const RequestLedger::Asked& asked, const QString& reason);

    qelt::data::Message m_message;
    // Set when the server created the answer this window sent; it then closes.
    bool m_answerCreated = false;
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
