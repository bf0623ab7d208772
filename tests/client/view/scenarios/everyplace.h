#pragma once

// Every place of the client a user meets, in one table: each main window, and each dialog, box and
// wizard a window opens, reached the way the user reaches it, against the loopback server. A
// visit hands each place to a look as the user sees it: a window as it stands, a dialog with each
// of its tabs in turn, a wizard on each of its pages. The keyboard and screen-reader checks of
// every window run over this one table.

#include "windowclose.h"

#include "support/server/replygate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QWidget;
class QWizard;

namespace talvessa::test {

// The fixture the places open in: it starts logged off, as the program does; a place logs on
// when its window needs it.
class PlaceFixture : public WindowCloseFixture
{
public:
    using ConsoleFixture::logOn;
    using ScenarioFixture::click;
    using ScenarioFixture::messageRow;

    // Holds the server's first reply of the opcode until the user gave up waiting for it: the
    // waiting dialog shows meanwhile. The reply goes once the gate is let go.
    void holdFirstReply(int opcode);
    void letHeldReplyGo();

protected:
    void SetUp() override { }
    void TearDown() override
    {
        letHeldReplyGo();
        WindowCloseFixture::TearDown();
    }

private:
    std::shared_ptr<ReplyGate> m_held;
};

struct Place
{
    // The row's name: letters and digits only.
    std::string name;
    // Seeds what the place needs and opens its window, logged on (or not) as the row says.
    std::function<QWidget*(PlaceFixture&)> window;
    // Opens the dialog over the window as the user does; none when the place is the window.
    std::function<void(PlaceFixture&, QWidget*)> dialog = nullptr;
    // On a wizard, what the user does on the current page before Next; none when Next goes on.
    std::function<void(PlaceFixture&, QWizard*)> fill = nullptr;
    // Answers the box the window shows once the dialog was cancelled.
    std::function<void(ModalDriver&)> answerAfter = nullptr;
};

inline void PrintTo(const Place& place, std::ostream* os)
{
    *os << place.name;
}

std::vector<Place> everyPlace();

// What a look is told of what it sees: the shown window or dialog, and where in it ("tab 2",
// "page 3") when it is one of several.
using Look = std::function<void(QWidget* shown, const QString& where)>;

// Opens the place and hands every state of it to the look; the dialogs close again.
void visit(PlaceFixture& fixture, const Place& place, const Look& look);

// What the checks of the places share.
// A widget as a fault names it: its class and its object name.
QString described(const QWidget* widget);
// Inside a control made of several widgets (a combo box, a spin box, a calendar, a tab bar) the
// parts are the control's own business.
bool insideCompositeControl(const QWidget* widget, const QWidget* top);
// The faults, each after where in the place it was seen (none for the place as it opens).
QStringList where(const QString& at, const QStringList& faults);
// The name of a wizard page looked at after one of its choices was taken, and whether a name is
// one: a choice may move what the page shows (the hours chosen scroll into view), so what a page
// shows as it opens is judged only on the page's own name.
QString afterChoice(const QString& page, const QString& choice);
bool isAfterChoice(const QString& at);

} // namespace talvessa::test
