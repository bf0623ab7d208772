#pragma once

#include "scenariofixture.h"

#include "component/common.h"

#include <QString>

#include <functional>
#include <iosfwd>
#include <vector>

class AbstractMainWindow;

namespace talvessa::test {

// The scenario fixture with what the actions of the table below start from, for the tables whose
// rows end an action while its requests are on their way (a logoff, the server's end of the
// session, a session id the server replaces, Cancel).
class SessionActionFixture : public ScenarioFixture
{
public:
    using ScenarioFixture::store;

    // The message browser, its messages not listed yet (listed: its root clicked and every row's
    // names in): "Lunch", which the other user sent to this one and he has not read, and seven
    // messages of this user's to the other one, whose names the list reads several at once.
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

    QWidget* theConsole() const { return console(); }

private:
    int m_lunchId = 0;
    int m_plansId = 0;
};

// One action of the user's that keeps requests of the server on their way, from the window it
// starts in, as the user starts it (a click, a key).
struct SessionAction
{
    const char* name;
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
};

// Select Messages, Refresh, open a received message, list a folder, the message list's names,
// save, send.
const std::vector<SessionAction>& sessionActions();
void PrintTo(const SessionAction& action, std::ostream* os);

} // namespace talvessa::test
