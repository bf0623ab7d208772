#pragma once

#include "scenariofixture.h"

#include "component/common.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <iosfwd>
#include <vector>

class AbstractMainWindow;

namespace talvessa::test {

struct ServerRequest;

// The scenario fixture with what the actions of the table below start from, for the tables whose
// rows end an action while its requests are on their way (a logoff, the server's end of the
// session, a session id the server replaces, Cancel).
class SessionActionFixture : public ScenarioFixture
{
public:
    using ScenarioFixture::store;
    using ScenarioFixture::windows;

    // The message browser, its messages not listed yet (listed: its root clicked and every row's
    // names in), with the user's message folder "Projects" and his messages: "Lunch", which the
    // other user sent to this one and he has not read, and seven messages of this user's to the
    // other one, whose names the list reads several at once.
    AbstractMainWindow* messageBrowser(bool listed);
    // The document browser of this user, whose home folder holds the folder "Reports" and the
    // document "Plan", not listed yet.
    AbstractMainWindow* documentBrowser();
    // The editor of the document "Plan" with "Risks " typed into it.
    AbstractMainWindow* typedDocument();
    // The editor of this user's message "Plans" to the other one, with "Risks " typed into it.
    AbstractMainWindow* typedMessage();

    // Whether the message browser lists every message it was given, each row with its names.
    bool messagesListed(const AbstractMainWindow* browser) const;
    // Whether a reader shows "Lunch" with whom it went to, and the store holds it read.
    bool lunchOpenedAndRead() const;
    // Whether the store holds what the user typed.
    bool documentSaved() const;
    bool messageSent() const;

    // What a window whose action the user cancelled says, the one way every window says it: its
    // status bar says that the action was cancelled, and nothing it shows (no status text, no
    // line over a pane) says that something could not be read or was not done.
    testing::AssertionResult toldCancelled(const AbstractMainWindow* window) const;
    // Whether the message browser's folders show the user's one folder, "Projects".
    testing::AssertionResult foldersListed(const AbstractMainWindow* browser) const;
    // Whether the browser lists its messages and its list's pane tells nothing over them.
    testing::AssertionResult messagesShown(const AbstractMainWindow* browser) const;
    // Whether "Lunch" was left as before it was opened: no reader shows it, the browser still lists
    // it, and the store holds it unread, with no mark ever asked for.
    testing::AssertionResult lunchLeftUnopened(const AbstractMainWindow* browser) const;
    // Whether no window of "Plan" (its editor, its keyring) opened, and the document browser still
    // lists its home folder's records.
    testing::AssertionResult planLeftUnopened(const AbstractMainWindow* browser) const;
    // Whether the document browser still shows, listing none of its home folder's records.
    testing::AssertionResult folderLeftUnlisted(const AbstractMainWindow* browser) const;

    QWidget* theConsole() const { return console(); }

private:
    int m_lunchId = 0;
    int m_plansId = 0;
};

// What the user's Cancel in the waiting dialog comes to, for an action.
enum class AtCancel {
    // The action is given up: nothing of it leaves after the Cancel, and the window that acted is
    // left as before it or with what came, said there.
    GivenUp,
    // A write whose request had left before the Cancel, which cannot take it back: its reply, which
    // comes after the Cancel, is its outcome, and the window says what was done.
    WriteAnswered,
    // No waiting dialog stands for it (it follows the listing outside its action): there is nothing
    // to cancel, and what came before it shows while it is out.
    NothingToCancel,
};

// One action of the user's that keeps requests of the server on their way, from the window it
// starts in, as the user starts it (a click, a key).
struct SessionAction
{
    const char* name = "";
    // The request of the action that a row acts on (the server ends the session as it comes, or
    // replaces the session's id in its reply, or holds its reply while the user logs off): the
    // first the action sends when 0; after skip of them.
    common::Opcode at = 0;
    int skip = 0;
    // Opens the window the action starts in, ready for it; null when that failed.
    std::function<AbstractMainWindow*(SessionActionFixture&)> open;
    // Starts the action and returns at once: its requests are on their way.
    std::function<void(SessionActionFixture&, AbstractMainWindow*)> start;
    // Whether what the action shows and stores is in, as when nothing came in between.
    std::function<bool(SessionActionFixture&, AbstractMainWindow*)> done;
    // The name under which the window keeps what the user typed when the session ends, which keeps
    // it open; empty when it closes with the session.
    QString kept;
    // Whether the request a row acts on goes alone, nothing of the action beside it (a write): when
    // the server replaces the session's id in its reply, no request names the old id after it.
    bool goesAlone = false;

    // What a Cancel comes to.
    AtCancel atCancel = AtCancel::GivenUp;
    // The requests of the action that the server holds while the user cancels it (for
    // NothingToCancel, those that are out while what came before them shows).
    std::function<bool(const ServerRequest&)> heldAtCancel;
    // What the window shows once the user cancelled (GivenUp), besides that it was cancelled: what
    // came before the Cancel, as the Cancel ends and again once the held replies have come; or what
    // it shows while the held requests are out (NothingToCancel).
    std::function<testing::AssertionResult(SessionActionFixture&, AbstractMainWindow*)> leftAtCancel;
};

// Select Messages, Refresh, open a received message, list a folder, the message list's names,
// save, send.
const std::vector<SessionAction>& sessionActions();
// The same, with the actions that the user can only cancel besides: open a document, open its
// keyring, list the folder shown again.
const std::vector<SessionAction>& cancelledActions();
void PrintTo(const SessionAction& action, std::ostream* os);

} // namespace talvessa::test
