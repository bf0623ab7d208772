#pragma once

// Every modal site of the client in one table: a window of the client runs a dialog, a message
// box, a wizard or a menu, opened through the window the way the user opens it, and while it is
// open the window is closed the way it is closed in real use (its session runs out on a clock
// tick, the user logs off, the record it shows is deleted). The process must live on, the window
// must be gone, and nothing the user did not confirm may reach the server.

#include "scenariofixture.h"

#include "support/keyclockscope.h"
#include "support/modaldriver.h"
#include "support/pinnedkeyclock.h"

#include "document3.pb.h"
#include "securitydescriptor3.pb.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <QPoint>
#include <QPointer>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class AbstractMainWindow;
class QAbstractScrollArea;
class QAction;
class DocumentBrowserView;
class DocumentEditorView;
class QWidget;

namespace talvessa::test {

// How a row closes its window while the dialog or menu is open.
enum class CloseBy {
    // The session of the key the window was opened under runs out: the key clock passes its end
    // and the clock ticks.
    Countdown,
    // The user logs off from the console and confirms.
    Logoff,
    // The record the window shows is deleted on the server, and the reply goes round the bus.
    Deleted,
};

class WindowCloseFixture;

// One modal site: a dialog, box, wizard or menu that a window runs.
struct ModalSite
{
    // The row's name: letters and digits only.
    std::string name;
    CloseBy closeBy;
    // Seeds the records the row needs and opens the window, logged on as the fixture's user.
    std::function<AbstractMainWindow*(WindowCloseFixture&)> openWindow;
    // Does what the user does to open the dialog or menu: an action, a key, a click. It returns
    // once that call has returned.
    std::function<void(WindowCloseFixture&, AbstractMainWindow*)> openModal;
    // Answers the dialogs that open before the one the window is closed in (the wizard under a
    // warning, the dialog under a file dialog). Empty when the first dialog is the one.
    std::function<void(ModalDriver&)> answerBefore = nullptr;
    // A menu: the window is closed while the popup is open rather than in a dialog.
    bool menu = false;
    // For CloseBy::Deleted: sends the delete of the window's record, as another window would.
    std::function<void(WindowCloseFixture&, AbstractMainWindow*)> deleteRecord = nullptr;
    // Steps on the dialog the window is closed in, before the close: the wizard page to reach.
    std::function<void(ModalAnswer&)> reach = nullptr;
    // Steps on that dialog after the close, for the one dialog a close does not end: the
    // window's own question on closing, where the answer to the user's close decides.
    std::function<void(ModalAnswer&)> answerAfter = nullptr;
    // Answers the question the window asks once its dialog ended and its close goes on (a
    // change not saved), after the logoff's own question.
    std::function<void(ModalDriver&)> answerLast = nullptr;
    // A drag: the window is closed while the drag runs. The offscreen platform ends every drag
    // as soon as it starts, so these rows run in a ctest entry of their own under the minimal
    // platform, and are skipped under offscreen.
    bool drag = false;
};

inline void PrintTo(const ModalSite& site, std::ostream* os)
{
    *os << site.name;
}

// The rows, by the area of the windows they open.
std::vector<ModalSite> consoleSites();
std::vector<ModalSite> documentSites();
std::vector<ModalSite> keySites();
std::vector<ModalSite> messageSites();
std::vector<ModalSite> userGroupSites();

// The scenario fixture with what the rows share: a pinned key clock, the windows they open and
// the ways to close them.
class WindowCloseFixture : public ScenarioFixture
{
public:
    // Session length of the keys and documents the countdown rows open windows under.
    static constexpr int SessionSeconds = 3600;

    WindowCloseFixture();

    // What the rows reach of the fixtures beneath.
    using ConsoleFixture::console;
    using ConsoleFixture::m_server;
    using ConsoleFixture::m_user;
    using ConsoleFixture::Password;
    using ConsoleFixture::UserName;
    using ScenarioFixture::action;
    using ScenarioFixture::activate;
    using ScenarioFixture::item;
    using ScenarioFixture::m_other;
    using ScenarioFixture::openDocumentEditor;
    using ScenarioFixture::openDocumentKeyring;
    using ScenarioFixture::openedBy;
    using ScenarioFixture::openFolderKeyring;
    using ScenarioFixture::openKeyring;
    using ScenarioFixture::openMessage;
    using ScenarioFixture::openPlansAndTrips;
    using ScenarioFixture::openPlansWithAPermissionChanged;
    using ScenarioFixture::request;
    using ScenarioFixture::store;
    using ScenarioFixture::texts;
    using ScenarioFixture::windows;

    // A descriptor that lets everything, with a session of SessionSeconds (0: no session).
    static qelt::data::SecurityDescriptor openTerms(int permissions = 0xFFFF, int sessionSeconds = 0);

    // A document of the logged-on user in his home folder, with its own terms, body and a web
    // page; its id.
    int ownDocument(const std::string& name, const qelt::data::SecurityDescriptor& terms = openTerms());
    // A document of the other user lent to the logged-on user with a document key; its id.
    int lentDocument(const std::string& name, const qelt::data::SecurityDescriptor& terms);
    // A folder of the other user, with one document in it, lent to the logged-on user.
    qelt::data::FolderKey lentFolder(const std::string& name, const qelt::data::SecurityDescriptor& terms);

    // The document browser, its home folder listed.
    DocumentBrowserView* openBrowser();
    // A document browser opened through the folder key, as the console's folder-key list opens it.
    DocumentBrowserView* openBrowserThrough(const qelt::data::FolderKey& key);
    // The editor of a document, opened as a browser opens it (own documents) or through the
    // holder's document-key list (lent documents).
    DocumentEditorView* openEditor(int documentId);
    DocumentEditorView* openEditorThroughKey(int documentId);

    // The window's action with that object name, or else whose text is the key's translation
    // (in the context Linguist or the window's class); null when there is none.
    static QAction* findAction(QWidget* window, const char* key);
    // Triggers it when it is enabled, as the menu does.
    static void triggerAction(QWidget* window, const char* key);

    // Text whose HTML takes more than that many bytes: short lines of characters that HTML
    // escapes, quick to lay out.
    static QString textLongerInHtmlThan(int bytes);

    // Sends a context-menu event to the widget, as a right click at the point does.
    static void rightClick(QWidget* widget, const QPoint& at = QPoint(5, 5));
    // Presses the left button on the point of the list's viewport and moves the mouse on until
    // the list starts a drag; returns once the drag has ended.
    static void startDrag(QAbstractScrollArea* list, const QPoint& at);

    // Answers the question a modified window asks as it closes with its record deleted: it must
    // offer Discard and Cancel, Cancel the default; the answer is Discard.
    static void answerDeletedRecordQuestion(ModalDriver& driver);

    // Closes the window the way the row says; called inside the dialog's or menu's event loop.
    void close(const ModalSite& site, AbstractMainWindow* window);
    // Does the act from an event loop that runs until the window is gone (and the logoff
    // ended), every queued close and deferred delete carried out.
    void runUntilClosed(
        const std::function<void()>& act, const QPointer<AbstractMainWindow>& window, bool loggingOff);

    // The writes (inserts, updates, deletes) the server received from the n-th request on.
    std::vector<int> writesFrom(std::size_t first) const;
    std::size_t requestCount() const;

    // The key clock the session countdowns read: pinned, moved on by the rows.
    PinnedKeyClock m_clock;
    KeyClockScope m_clockInstalled {m_clock};
};

} // namespace talvessa::test
