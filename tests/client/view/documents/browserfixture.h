#pragma once

#include "../viewtestsupport.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"

#include "support/settle.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <google/protobuf/message.h>

#include <functional>

class QAction;
class QListWidget;
class QListWidgetItem;

namespace talvessa::test {

// The console's bus logged on to the loopback server, whose folders and documents live in its
// record store: the user's home folder is 7. Browsers are opened the way the console opens
// them, with the local request (-26, 1), and closed when the test ends.
class BrowserFixture : public ConsoleFixture
{
protected:
    static constexpr int HomeFolderId = 7;

    void SetUp() override;

    // Sends (-26, tag) with the payload on the bus and returns the browsers it opened.
    QList<DocumentBrowserView*> requestBrowsers(int tag = 1, const std::string& payload = std::string());
    DocumentBrowserView* openBrowser();
    // Makes the browser the application's active window.
    static void activate(DocumentBrowserView* browser);

    // Clicks a side-pane entry and selects a main-pane item the way the user does.
    static void clickSide(DocumentBrowserView* browser, int row);
    static void clickHomeFolder(DocumentBrowserView* browser) { clickSide(browser, 0); }
    static void selectMain(DocumentBrowserView* browser, const QString& text);
    static QListWidgetItem* mainItem(DocumentBrowserView* browser, const QString& text);
    static QStringList texts(const QListWidget* list);
    static QAction* action(DocumentBrowserView* browser, const char* name);
    // A step that selects the main-pane item and triggers the browser's action of that name.
    static std::function<void()> triggerOn(DocumentBrowserView* browser, const char* item, const char* name);
    // The names of the enabled actions among the browser's ten switchable ones.
    static QStringList enabledActions(DocumentBrowserView* browser);
    // The names of the fields that the record carries, in the order of their numbers.
    static QStringList fieldsOf(const google::protobuf::Message& record);

    // Serves the request as the server serves a second session of the user with that id on the
    // same store, beside the client's own (another client of the owner, or a key holder):
    // whether the exchange went without an error pair.
    bool otherSession(int userId, int opcode, const google::protobuf::MessageLite& request);

    // Keys held by the logged-on user: to a document in a folder (another user's home folder or a
    // lent folder), and to a folder under a parent folder.
    void lendDocument(int folderId, qelt::data::DocumentKey key);
    void lendFolder(int parentFolderId, qelt::data::FolderKey key);
    // The group "Friends" (id 3), whose key the logged-on user holds, with one more member: Ann
    // Lee (user 21, home folder 210), whose folder keys and document keys tests lend.
    void addFriendsWithAnn();

    // The editor that shows the document, when one does.
    DocumentEditorView* editorOf(int documentId) const;
};

} // namespace talvessa::test
