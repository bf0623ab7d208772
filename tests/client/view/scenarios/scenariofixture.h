#pragma once

#include "../viewtestsupport.h"

#include "support/requestonbus.h"
#include "support/settle.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QListWidget;
class QListWidgetItem;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qelt::data {
class DocumentKey;
} // namespace qelt::data

class AbstractMainWindow;
class DocumentEditorView;
class MessageEditorView;
class MessageReaderView;

namespace talvessa::test {

// Two users of the one record store behind the loopback server, each with a home folder and a
// root message folder, both members of the server group "Everyone" that is lent to each of them:
// "jdoe" (the console fixture's user, logged on at the start) and "rsmith". A scenario acts
// through the real windows, may log off and on as the other user, and checks both what the
// windows show and what the store holds.
class ScenarioFixture : public ConsoleFixture
{
protected:
    static constexpr const char* OtherName = "rsmith";
    static constexpr const char* OtherPassword = "Secret#2";

    ScenarioFixture();

    void SetUp() override;

    Store& store() { return m_server.store(); }
    // Closes every window opened since the start (answering no questions) and logs on again.
    bool switchTo(const char* name, const char* password);
    // The server ends the session behind the client's back, as a restart does; the Save of the
    // window, which holds unsaved changes, meets the end: the session's end is told, then the
    // logon dialog, in which the password is all there is to type, logs on again.
    void endSessionAndLogOnAgain(AbstractMainWindow* window);

    // Sends a local request into the bus as the console does and returns the windows of the
    // class that it opened.
    template <typename Window> QList<Window*> request(int opcode, int tag, const std::string& payload);
    static void activate(QWidget* window);
    static QAction* action(QWidget* window, const char* name);
    // Clicks the tool button of the window's action, as the user does.
    static void clickTool(QWidget* window, const char* name);
    static QStringList texts(const QListWidget* list);
    // The keyring of the user's document "Budget" or folder "Shared" (whose id goes to objectId),
    // with the key lent to the other user current; its Active box switched over when asked.
    // Without a key when withKey is false.
    AbstractMainWindow* openKeyring(
        bool document, bool modified, int* objectId = nullptr, bool withKey = true);
    // The editor of the user's document of the name and body given, in his home folder with every
    // permission (its id goes to documentId); "Risks " typed into it when asked.
    DocumentEditorView* openDocument(
        const char* name, const char* body, bool modified, int* documentId = nullptr);
    // The key through which the holder may view and update the document.
    static qelt::data::DocumentKey updateKey(int documentId, const char* name, int holderId);
    // The editor of the other user's document of the name and body given, in his home folder,
    // opened through the key he lends the user (updateKey; its id goes to documentId); "Risks "
    // typed into it when asked. The key lends the current revision, or the one current as it is
    // made, fixed, when asked.
    DocumentEditorView* openLentDocument(const char* name, const char* body, bool modified,
        int* documentId = nullptr, bool fixedRevision = false);
    // The editor of the user's own message "Plans" to the other user (its id goes to messageId);
    // "Risks " typed into it when asked.
    MessageEditorView* openPlans(bool modified, int* messageId = nullptr);
    // The message browser with the user's root folder clicked, which lists his message "Plans" to
    // the other user (selected) and holds his message folder "Trips" (selected instead when
    // asked); their ids go to messageId and folderId.
    AbstractMainWindow* openPlansAndTrips(
        bool tripsSelected, int* messageId = nullptr, int* folderId = nullptr);
    // The same browser with the message "Plans" current, one of its permission boxes switched
    // over and not saved.
    AbstractMainWindow* openPlansWithAPermissionChanged(int* messageId = nullptr);
    // The reader of the message "Lunch" that the other user sent to the user, in his root message
    // folder (its id goes to messageId); none when the request opened no single reader.
    MessageReaderView* openLunch(int* messageId = nullptr);
    // The message browser's row of the message with the subject, and its side pane's folder of the
    // name; none when it lists none.
    static QTreeWidgetItem* messageRow(const QWidget* browser, const QString& subject);
    static QTreeWidgetItem* messageFolderItem(const QWidget* browser, const QString& name);
    // A left click on an item of a tree, past its check box, as the user makes it.
    static void click(QTreeWidget* tree, QTreeWidgetItem* item);
    // Types "Risks " at the start of an editor, as the user does.
    static void typeInto(QWidget* window, QTextEdit* editor);
    static QListWidgetItem* item(const QListWidget* list, const QString& text);
    // Clicks the list's item of the text as the user does; the item, none when the list has none.
    static QListWidgetItem* clickItem(QListWidget* list, const QString& text);

    qelt::data::User m_other;
    int m_everyone = 0;
};

template <typename Window>
QList<Window*> ScenarioFixture::request(int opcode, int tag, const std::string& payload)
{
    const QList<Window*> before = windows<Window>();
    talvessa::test::askOnBus(console(), opcode, tag, payload);
    // A window that opens from a reply opens once the reply has come.
    settle();
    QList<Window*> opened;
    for (Window* window : windows<Window>()) {
        if (!before.contains(window))
            opened << window;
    }
    if (opened.size() == 1)
        activate(opened.first());
    return opened;
}

} // namespace talvessa::test
