// Waiting for the server without freezing, on the client's real bus against the loopback test
// server: a request put on the bus returns at once and the event loop runs while its exchange is
// in flight; the waiting dialog of its action comes at its time and offers Cancel, which ends the
// exchange as no reply, while keys meant for another window do not.

#include "busfixture.h"

#include "client/component/actionprogress.h"
#include "client/component/exchangeprogressdialog.h"

#include "support/requestonbus.h"
#include "support/modaldriver.h"
#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/waituntil.h"

#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using talvessa::test::Fault;
using talvessa::test::ModalDriver;
using talvessa::test::ReplyFrame;
using talvessa::test::ReplyGate;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;
using talvessa::test::waitUntil;

namespace {

class WaitingForTheServer : public BusFixture
{
protected:
    WaitingForTheServer()
    {
        EXPECT_TRUE(m_translator.load(QStringLiteral(":build/client_en.qm")));
        QCoreApplication::installTranslator(&m_translator);
        m_server.setHandler(
            37, [](const ServerRequest& request) { return ServerReply::ok("rows for " + request.payload); });
    }
    ~WaitingForTheServer() override { QCoreApplication::removeTranslator(&m_translator); }

    // The replies and ticks a window heard, in order; the audit events are left out.
    std::vector<BusEntry> heard(const std::string& listener) const
    {
        std::vector<BusEntry> entries;
        for (const BusEntry& entry : m_log.entries)
            if (entry.listener == listener && !(entry.kind == BusEntry::Kind::Event && entry.major == -32))
                entries.push_back(entry);
        return entries;
    }

    std::vector<int> requestTags() const
    {
        std::vector<int> tags;
        for (const ServerRequest& request : m_server.requests())
            tags.push_back(request.minorOpcode);
        return tags;
    }

    // The first step of an answer that gives an exchange up: wait until the server has read this
    // many requests. The dialog comes after half a second, which on a busy machine can be before
    // the request has left; given up then, it never reaches the server, and the case under test
    // is a request that left and got no reply.
    std::function<void(QWidget*)> onceTheServerHas(std::size_t requests) const
    {
        return [this, requests](QWidget*) {
            EXPECT_TRUE(talvessa::test::pollUntil([&] { return m_server.requests().size() >= requests; }))
                << "the server has " << m_server.requests().size() << " requests";
        };
    }

    // The reply time-out is far beyond the test's own: only Cancel ends an exchange in time.
    talvessa::test::TimeoutScope m_timeouts {2000ms, 24h};
    QTranslator m_translator;
};

TEST_F(WaitingForTheServer, SilentServerLeavesTheLoopRunningAndCancelGivesTheExchangeUp)
{
    m_server.setFault(Fault::Silence);
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    bool firedBeforeTheDialog = false;
    bool titleFits = false;
    ModalDriver driver;
    driver.next()
        .run(onceTheServerHas(1), QStringLiteral("wait for the request at the server"))
        .run(
            [&](QWidget* dialog) {
                firedBeforeTheDialog = timerFired;
                // The title bar is as wide as the dialog: the whole title shows in it.
                titleFits
                    = dialog->width() > dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + 100;
            },
            QStringLiteral("look at the timer and the title"))
        .press(QStringLiteral("Cancel"));

    talvessa::test::RequestOnBus select(m_first.get(), 37, 1, "select");
    EXPECT_TRUE(select.settle());

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].className, QStringLiteral("ExchangeProgressDialog"));
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Please Wait"));
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Waiting for 127.0.0.1 …"));
    EXPECT_TRUE(titleFits);
    EXPECT_TRUE(firedBeforeTheDialog);
    EXPECT_EQ(
        heard("first"), std::vector<BusEntry> {BusEntry::heardError("first", 37, 1, "select", -1, 5, "")});
    EXPECT_EQ(requestTags(), std::vector<int> {1});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The connection is gone: the server, silent no more, answers the next exchange.
    m_server.clearFault();
    m_log.entries.clear();
    talvessa::test::askOnBus(m_first.get(), 37, 2, "again");
    EXPECT_EQ(heard("first"),
        std::vector<BusEntry> {BusEntry::heardReply("first", 37, 2, "again", 0, 0, "rows for again")});
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2}));
}

// Escape and closing the dialog give up as Cancel does, and so does a dialog that went otherwise.
TEST_F(WaitingForTheServer, DialogClosedAnyWayGivesTheExchangeUp)
{
    const struct
    {
        const char* name;
        std::function<void(QWidget*)> close;
    } cases[] = {
        {"Escape", [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
        {"closed", [](QWidget* dialog) { dialog->close(); }},
        {"hidden", [](QWidget* dialog) { dialog->hide(); }},
    };
    m_server.setFault(Fault::Silence);
    int tag = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.entries.clear();
        ++tag;
        ModalDriver driver;
        driver.next()
            .run(onceTheServerHas(static_cast<std::size_t>(tag)),
                QStringLiteral("wait for the request at the server"))
            .run(c.close, QString::fromLatin1(c.name));

        talvessa::test::askOnBus(m_first.get(), 37, tag, "select");

        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(heard("first"),
            std::vector<BusEntry> {BusEntry::heardError("first", 37, tag, "select", -1, 5, "")});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2, 3}));
}

// Return, Enter and Space typed as the dialog pops up (meant for the window the user was typing
// in) do not cancel: the exchange goes on and ends with its reply.
TEST_F(WaitingForTheServer, KeysTypedAsTheDialogPopsUpDoNotCancel)
{
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space};
    int tag = 0;
    for (const Qt::Key key : keys) {
        // QTest::toString hands over a string of its own that the caller deletes.
        const std::unique_ptr<char[]> keyName(QTest::toString(key));
        SCOPED_TRACE(keyName.get());
        m_log.entries.clear();
        ++tag;
        ReplyGate gate;
        m_server.setFrameHook([&gate](ReplyFrame&) { gate.hold(); });
        bool visibleAfterTheKey = false;
        ModalDriver driver;
        driver.next().run([&](QWidget* dialog) {
            QWidget* focus = dialog->focusWidget();
            QTest::keyClick(focus ? focus : dialog, key);
            QCoreApplication::processEvents();
            visibleAfterTheKey = dialog->isVisible();
            gate.open();
        });

        talvessa::test::RequestOnBus select(m_first.get(), 37, tag, "select");
        EXPECT_TRUE(driver.waitForAnswers());
        gate.open();
        EXPECT_TRUE(select.settle());

        EXPECT_TRUE(driver.verify());
        EXPECT_TRUE(visibleAfterTheKey);
        EXPECT_EQ(heard("first"),
            std::vector<BusEntry> {
                BusEntry::heardReply("first", 37, tag, "select", 0, 0, "rows for select")});
        m_server.setFrameHook({});
    }
}

// The waiting dialog of a thread on which nothing but the exchange runs: no window, no clock, no
// timer of a test. Only the exchange's landing and the dialog's own timer can wake the event loop.
class IdleWait : public testing::Test
{
protected:
    using Clock = std::chrono::steady_clock;

    IdleWait()
    {
        EXPECT_TRUE(m_translator.load(QStringLiteral(":build/client_en.qm")));
        QCoreApplication::installTranslator(&m_translator);
        talvessa::test::resetClientSession();
        m_server.useForDispatcher();
        talvessa::test::openSession(m_server);
        m_server.setHandler(37, [](const ServerRequest&) { return ServerReply::ok("rows"); });
        QCoreApplication::instance()->installEventFilter(&m_shown);
    }
    ~IdleWait() override
    {
        QCoreApplication::instance()->removeEventFilter(&m_shown);
        QCoreApplication::removeTranslator(&m_translator);
        talvessa::test::resetClientSession();
    }

    // Notes when a waiting dialog is shown, and opens the gate that holds the reply; a filter
    // wakes no event loop.
    class ShownAt : public QObject
    {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<ExchangeProgressDialog*>(watched) && !shown) {
                shown = Clock::now();
                if (gate)
                    gate->open();
            }
            return false;
        }
        std::optional<Clock::time_point> shown;
        ReplyGate* gate = nullptr;
    };

    // Sleeps until an exchange started now would make its dialog due the given time after a
    // whole second of the monotonic clock (which Qt's timers count in).
    static void alignDialogDueTo(std::chrono::milliseconds afterTheSecond)
    {
        const auto ahead = ActionProgress::dialogDelay();
        for (;;) {
            const auto due = (Clock::now() + ahead).time_since_epoch() % 1s;
            const auto late = (due - afterTheSecond + 1s) % 1s;
            if (late < 3ms)
                return;
            // Asleep until just before the time, then awake: a sleep may end late.
            const auto wait = 1s - late;
            if (wait > 2ms)
                std::this_thread::sleep_for(wait - 2ms);
        }
    }

    QTranslator m_translator;
    TestServer m_server;
    talvessa::test::TimeoutScope m_timeouts {2000ms, 24h};
    ShownAt m_shown;
    ActionProgress m_progress;
};

// A coarse timer may fire up to a twentieth of its interval early, and does so where its due time
// falls just after a whole second, to which it lines timers up: a dialog timer that woke early and
// was not re-armed would leave the dialog to the next event, here the reply. Each exchange starts
// where that happens.
TEST_F(IdleWait, DialogComesAtItsTimeThoughNothingElseWakesTheWait)
{
    for (const std::chrono::milliseconds afterTheSecond : {4ms, 10ms, 16ms}) {
        SCOPED_TRACE(afterTheSecond.count());
        // The reply is held until the dialog shows, for 5 s at most, ten times the dialog's
        // delay: an event loop that slept on past the dialog's time wakes only when the reply
        // comes, and the action ends without a dialog.
        ReplyGate gate;
        std::atomic<bool> heldUntilShown {false};
        m_server.setFrameHook([&](ReplyFrame& frame) {
            frame.pauseAfter = 0;
            frame.hold = [&] { heldUntilShown = gate.hold(5s); };
        });
        m_shown.shown.reset();
        m_shown.gate = &gate;
        alignDialogDueTo(afterTheSecond);
        const Clock::time_point start = Clock::now();

        // An event loop of its own, which the landing alone ends: nothing else runs in it.
        QEventLoop loop;
        std::string reply;
        ExchangeFlight::start(37, 1, "select", [&](const ExchangeFlight::Outcome& outcome) {
            reply = outcome.reply;
            loop.quit();
        });
        loop.exec();
        m_shown.gate = nullptr;

        EXPECT_EQ(reply, "rows");
        ASSERT_TRUE(m_shown.shown) << "no dialog before the reply came";
        EXPECT_TRUE(heldUntilShown) << "the dialog showed only after the reply was let go";
        const auto shownAfter = std::chrono::duration_cast<std::chrono::milliseconds>(*m_shown.shown - start);
        EXPECT_GE(shownAfter, ActionProgress::dialogDelay());
        // Each exchange is an action of its own: the event loop runs between two, as in the
        // program, and the action's dialog goes with it.
        QCoreApplication::processEvents();
    }
    m_server.setFrameHook({});
}

} // namespace
