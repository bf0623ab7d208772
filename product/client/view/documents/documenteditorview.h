#pragma once

#include "url.h"

#include "gui/editor/documenteditor.h"
#include "gui/editor/texteditorview.h"
#include "gui/window/requestledger.h"

#include "document3.pb.h"
#include "securitydescriptor3.pb.h"

#include <QElapsedTimer>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActionJob;
class QDockWidget;
template <typename Result> class Pending;
template <typename Record> class SavedText;
class QListWidget;
class QListWidgetItem;
class SessionDuration;
class TextDocument;
class UrlDockWidget;

namespace qelt::data {
class DocumentKey;
class SelectDocumentReply;
} // namespace qelt::data

namespace storedrecord {
template <typename Record> struct Stored;
} // namespace storedrecord

// The document editor: one document's rich text, its web-page URLs and, for its owner, its
// revisions. What the user may do follows one security descriptor: the document's own, or the
// key's when the document was opened through a key. Saves go on the bus as (53, 0), or (53, -1)
// when closing, and carry the document's id and text alone; exports, printing and the clipboard
// write local audit requests. A session duration in the descriptor is counted down in the status
// bar.
//
// The window changes only on what the server accepted: a save clears the modified mark, and a
// URL joins, changes in or leaves the list, only once its answer said so; otherwise the window
// tells the user, once, that it was not done. Each request's answer comes to the continuation
// that sent it; nothing waits for the server. What other windows changed of the document comes
// as news (recordNews).
class DocumentEditorView : public TextEditorView<DocumentEditor>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentEditorView)

public:
    // Under the document's own descriptor.
    explicit DocumentEditorView(const qelt::data::Document& document, QWidget* parent = nullptr);
    // Under another descriptor, a key's: it decides what the user may do, while the document,
    // and what saves send, keep the document's own.
    DocumentEditorView(const qelt::data::Document& document, const qelt::data::SecurityDescriptor& descriptor,
        QWidget* parent = nullptr);
    // The document a key lends its holder, under the key's descriptor: the editor reads the
    // document as the store holds it through the key, as the holder may not read it otherwise.
    explicit DocumentEditorView(const qelt::data::DocumentKey& key, QWidget* parent = nullptr);
    ~DocumentEditorView() override;

    const qelt::data::Document& getDocument() const;
    // The descriptor the window enforces: the document's own or the key's.
    const qelt::data::SecurityDescriptor& getSecurityDescriptor() const { return m_descriptor; }

    void setSecurity(const qelt::data::SecurityDescriptor& descriptor);
    void enableToolBars(const qelt::data::SecurityDescriptor& descriptor);
    void enableDockWidgets(const qelt::data::SecurityDescriptor& descriptor);
    void enableActions(const qelt::data::SecurityDescriptor& descriptor);
    // Lays out the tool bars and docks from the editor options.
    void updateOptions();

    SessionDuration* sessionDuration() const { return m_sessionDuration.get(); }
    UrlDockWidget* urlDockWidget() const { return m_urlDockWidget; }
    QDockWidget* revisionDockWidget() const { return m_revisionDockWidget; }
    QListWidget* revisionListWidget() const { return m_revisionListWidget; }

    // Takes the unsaved text of an editor of the same document left open from a session that
    // ended, with the revision that text was based on: a save of it over revisions stored since is
    // told as any other save over a revision the user did not see.
    void takeTextLeft(const DocumentEditorView& left);

    // How old the window's last read of the stored text may be for an activation to read it
    // again; shorter for tests that activate the window at once.
    static void setRecheckAfter(std::chrono::milliseconds span);

signals:
    void exportToTextFile(QString pathName);
    void exportToPdfFile(QString pathName);
    void print(QString fileName);
    void printPreview(QString fileName);
    void cutToClipboard();
    void copyToClipboard();
    void pasteFromClipboard();
    void addUrl(const Url& url);

public slots:
    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
    void exportDocumentToTextFile();
    void exportDocumentToPdfFile();
    void printDocument();
    void printPreviewDocument();
    void cutDocumentToClipboard();
    void copyDocumentToClipboard();
    void pasteDocumentFromClipboard();
    void exportBytesToTextFile(unsigned int bytesOut);
    void exportBytesToPdfFile(unsigned int bytesOut);
    void printBytes(unsigned int bytesOut);
    void cutBytesToClipboard(unsigned int bytesOut);
    void copyBytesToClipboard(unsigned int bytesOut);
    void pasteBytesFromClipboard(unsigned int bytesIn);
    void modificationChanged(bool changed);
    void saveDocument(int tag);
    void toggleUrlAttachments(bool checked);
    void toggleRevisionHistory(bool checked);
    void revisionClicked(QListWidgetItem* listWidgetItem);
    void loadUrl(const Url& url);
    void newUrl(const Url& url);
    void editUrl(const Url& url);
    void removeUrl(QListWidgetItem* item);
    void options();
    void initializeEditMenu() override;
    void initializeFormattingToolBar() override;
    void initializeIconToolBar() override;
    virtual void setDockWidgetsEnabled(bool enabled);

    QString unsavedChanges() const override;

protected:
    bool queryClose(CloseReason reason) override;
    // A close waits for the save on its way: saved, the window goes.
    bool saveOnItsWay() const override;
    void changeEvent(QEvent* event) override;
    void keepWithoutSession() override;
    std::optional<GoneRecord> shownRecord() const override;
    // What another window changed of the document (its name, its folder); its end closes it.
    void recordNews(const RecordNotice& notice) override;

private:
    // One save of the text, whatever asked for it (Save, the close question's Save, a logoff's).
    struct Save;

    void initializeWindow();
    void initializeEditorFileMenu();
    void initializeEditorViewMenu();
    void initializeEditorToolsMenu();
    void initializeDocumentEditor();
    void initializeUrlAttachmentsDockWidget();
    void initializeRevisionHistoryDockWidget();
    void initializeRevisionTextSecurityDescriptor();
    bool isOwner() const;
    // The document as the store holds it now, read as the user may: itself, or through his key.
    Pending<storedrecord::Stored<qelt::data::Document>> readStored() const;
    // A holder's save of a key lending the current revision reads it first: a text another
    // session stored since the one the user's text builds on is told before his replaces it.
    void judgeBeforeSave(const std::shared_ptr<ActionJob>& job, const std::shared_ptr<Save>& save);
    // Whether the enforced descriptor lets the user change the document.
    bool mayUpdate() const;
    void setCaption(bool modified);
    void sendAudit(common::Opcode opcode, unsigned int size);
    // The listed URLs that name the web page of that hash.
    QList<QListWidgetItem*> listedUrls(const std::string& hash) const;
    // After a refused save: treats the document as deleted when the store no longer holds it.
    void checkStillStored();
    // Sends the save of the text as it stands as the save's step; the save learns whether the
    // server stored it, and what it replaced.
    void sendSave(const std::shared_ptr<ActionJob>& job, const std::shared_ptr<Save>& save);
    // The save's last step: the revision of another session it learnt of is told, in the window
    // that saved, before the save ends and a close that waited for it goes on.
    void tellAtEnd(const std::shared_ptr<ActionJob>& job, const std::shared_ptr<Save>& save);
    // The save is over, the text saved or not: Save is offered again, and a close whose Save
    // waited for it goes on. True when that close went on (the window closes, or saves again
    // what was typed meanwhile).
    bool saveEnded(bool saved);
    // What a web-page write of the window reads back when its reply did not come: the open URL
    // dock lists the document's pages again; a closed one lists them when it opens.
    RequestLedger::ReadBack urlsReadBack();
    // Lists the document's web pages in the URL dock, replacing what it listed; done(read) runs
    // once the listing was shown, or could not be read, or gave way to a later one.
    void listUrls(std::function<void(bool read)> done = nullptr);
    // Whether the text a read of the revisions judges by is what this window's save just stored
    // (the current revision, unless another replaced it since), or was sent earlier.
    enum class Sent { Earlier, JustStored };
    // Reads what the store holds of the document after a save of sent was stored, or after the
    // window learnt that another window changed its text, or when it is activated again: for the
    // owner, the revisions since the one the user's text builds on, and the current revision only
    // where those do not tell it; for anybody else the current revision. judged runs once with a
    // revision another session stored meanwhile with a text of its own that the user was not told
    // of yet, or with none; unset, such a revision is told from the event loop.
    void learnRevisions(const std::string& sent,
        std::function<void(std::optional<qelt::data::Document>)> judged = nullptr,
        Sent stored = Sent::Earlier);
    // Judges the revisions stored since the one the user's text builds on (the current one
    // among them) and moves that mark to the newest of them. The newest revision of another
    // session's that the user was not told of yet, if any.
    std::optional<qelt::data::Document> judgeRevisions(
        const std::string& sent, std::vector<qelt::data::Document> since);
    // Tells the revision from the event loop, outside the read that learnt it.
    void tellLater(const std::optional<qelt::data::Document>& revision);
    // Tells the user of a revision that another session stored and this window did not show,
    // and offers to open it beside his text. Told while the window closes once its save is
    // answered, Open keeps the window.
    void tellOtherRevision(const qelt::data::Document& revision);
    // The other session's revision the user was last told of, opened again from the View menu.
    void openToldRevision();
    // Whether the stored text was read too long ago for the window's activation to skip a read.
    bool lastReadStale() const;
    // Shows the revision, read-only, in a window of its own beside the editor.
    void openRevisionBeside(const qelt::data::Document& revision);
    // Lists the document's revisions in the revision history.
    void listRevisions();
    void showRevisions(const qelt::data::SelectDocumentReply& revisions);

    qelt::data::Document m_document;
    TextDocument* m_textDocument;
    UrlDockWidget* m_urlDockWidget;
    QDockWidget* m_revisionDockWidget;
    QListWidget* m_revisionListWidget;
    std::unique_ptr<SessionDuration> m_sessionDuration;
    TextDocument* m_revisionTextDocument;
    qelt::data::SecurityDescriptor m_revisionTextSecurityDescriptor;
    QAction* m_optionsAction;
    // Which tool bars and docks the editor options placed in the window.
    bool m_urlDockPlaced = false;
    bool m_standardToolBarPlaced = false;
    bool m_formattingToolBarPlaced = false;
    bool m_iconToolBarPlaced = false;
    // The descriptor the window enforces (the document's own, or the key's it was opened with;
    // without Update when that key is fixed to a previous revision).
    qelt::data::SecurityDescriptor m_descriptor;
    // The holder of the key the document was opened through (0 when it was not), and whether
    // that key lends a fixed revision rather than the current one.
    int m_keyHolder = 0;
    bool m_fixedRevision = false;
    // The save's read-back and re-read, which the message editor shares.
    std::unique_ptr<SavedText<qelt::data::Document>> m_savedText;
    // The save on its way, from its first read to the telling of what it learnt; null when none.
    std::shared_ptr<Save> m_save;
    // A close that waited for the save goes no further: the user opened the other revision the
    // save told of, to compare.
    bool m_stayForRevision = false;
    // The stored revision the user's text builds on (its start, its text): one stored after it
    // by another session is a save this window has not shown.
    std::string m_baseRevision;
    std::string m_baseBody;
    // The text of the window's last save, so that the revision it stored is told apart from
    // another session's.
    std::string m_sentBody;
    // The start of the latest revision of another session the user was told of: it is told once.
    std::string m_toldRevision;
    // That revision, which the View menu opens again after the user ignored it.
    std::optional<qelt::data::Document> m_toldOther;
    QAction* m_toldRevisionAction;
    // Since the window last read what the store holds of the document; whether the activation
    // under way read it already.
    QElapsedTimer m_lastRead;
    bool m_readOnActivation = false;
    // The latest listings asked for, of the revisions, of a revision's text and of the URLs: an
    // earlier one's answer is not shown.
    int m_revisionListing = 0;
    int m_revisionShown = 0;
    int m_urlListing = 0;
};
