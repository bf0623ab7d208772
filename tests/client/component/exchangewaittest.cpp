// Waiting for the server without freezing, on the client's real bus against the loopback test
// server: the event loop runs while an exchange waits, a progress dialog offers Cancel, and
// nothing that runs meanwhile (a timer, the clock) starts a second exchange or sees a window go.

#include "busfixture.h"

#include "client/component/clockcomponent.h"
#include "client/component/exchangeprogress.h"
#include "client/component/exchangeprogressdialog.h"

#include "support/modaldriver.h"
#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/waituntil.h"

#include "network/messagedispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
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

TEST_F(WaitingForTheServer, SilentServerLeavesTheLoopRunningAndCancelEndsTheExchangeAsNoReply)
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

    emit m_first->deliverRequest(37, 1, "select");

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].className, QStringLiteral("ExchangeProgressDialog"));
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Please Wait"));
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Waiting for 127.0.0.1 …"));
    EXPECT_TRUE(titleFits);
    EXPECT_TRUE(firedBeforeTheDialog);
    EXPECT_EQ(
        heard("first"), std::vector<BusEntry> {BusEntry::heardError("first", 37, 1, "select", -1, 2, "")});
    EXPECT_EQ(requestTags(), std::vector<int> {1});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The connection is gone: the server, silent no more, answers the next exchange.
    m_server.clearFault();
    m_log.entries.clear();
    emit m_first->deliverRequest(37, 2, "again");
    EXPECT_EQ(heard("first"),
        std::vector<BusEntry> {BusEntry::heardReply("first", 37, 2, "again", 0, 0, "rows for again")});
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2}));
}

// Escape and closing the dialog give up as Cancel does, and so does a dialog that went otherwise.
TEST_F(WaitingForTheServer, DialogClosedAnyWayEndsTheExchangeAsNoReply)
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

        emit m_first->deliverRequest(37, tag, "select");

        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(heard("first"),
            std::vector<BusEntry> {BusEntry::heardError("first", 37, tag, "select", -1, 2, "")});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2, 3}));
}

// A request made by a timer while an exchange waits reaches the server once that exchange has
// returned and its reply has been heard: the windows hear the replies in the order in which the
// server carried the requests out. A clock tick that falls due meanwhile comes once the exchange
// has returned too.
TEST_F(WaitingForTheServer, RequestMadeDuringTheWaitRunsOnceTheReplyItWaitedBehindWasHeard)
{
    auto* clock = node<ClockComponent>();
    ASSERT_NE(clock, nullptr);
    // The reply to the first request is held until the dialog shows.
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame& frame) {
        if (frame.header[6] == 1)
            gate.hold();
    });
    std::vector<BusEntry> heardOnReturn {BusEntry::heardEvent("none yet", 0, 0, "")};
    QTimer::singleShot(0, [&] {
        clock->handleTimeout();
        emit m_second->deliverRequest(37, 2, "from a timer");
        heardOnReturn = heard("first");
    });
    std::size_t requestsWhileWaiting = 0;
    ModalDriver driver;
    // No button: the dialog goes by itself once the exchange has ended.
    driver.next().run([&](QWidget*) {
        requestsWhileWaiting = m_server.requests().size();
        gate.open();
    });

    emit m_first->deliverRequest(37, 1, "select");
    gate.open();

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(requestsWhileWaiting, 1u);
    EXPECT_TRUE(heardOnReturn.empty());
    const BusEntry first = BusEntry::heardReply("first", 37, 1, "select", 0, 0, "rows for select");
    EXPECT_EQ(heard("first"), std::vector<BusEntry> {first});

    // The tick and the request made by the timer take their turns through the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2}));
    const BusEntry tick = BusEntry::heardEvent("first", -3, 1, "");
    const BusEntry second
        = BusEntry::heardReply("first", 37, 2, "from a timer", 0, 0, "rows for from a timer");
    EXPECT_EQ(heard("first"), (std::vector<BusEntry> {first, tick, second}));
}

// Requests made by timers while an exchange waits go out one after the other, each once the
// reply before it was heard, in the order they were made.
TEST_F(WaitingForTheServer, RequestsMadeDuringTheWaitKeepTheirOrder)
{
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame& frame) {
        if (frame.header[6] == 1)
            gate.hold();
    });
    QTimer::singleShot(0, [&] {
        emit m_second->deliverRequest(37, 2, "second");
        emit m_first->deliverRequest(37, 3, "third");
    });
    ModalDriver driver;
    driver.next().run([&](QWidget*) { gate.open(); });

    emit m_first->deliverRequest(37, 1, "first");
    gate.open();
    waitUntil([&] { return heard("second").size() >= 3; });

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(heard("second"),
        (std::vector<BusEntry> {BusEntry::heardReply("second", 37, 1, "first", 0, 0, "rows for first"),
            BusEntry::heardReply("second", 37, 2, "second", 0, 0, "rows for second"),
            BusEntry::heardReply("second", 37, 3, "third", 0, 0, "rows for third")}));
}

// Cancel gives up the exchange that was waited for when it was pressed; the request a timer
// made meanwhile goes out after it, and waits for a Cancel of its own.
TEST_F(WaitingForTheServer, CancelGivesUpTheWaitingExchangeAndTheDeferredRequestWaitsOnItsOwn)
{
    m_server.setFault(Fault::Silence);
    QTimer::singleShot(0, [&] { emit m_second->deliverRequest(37, 2, "from a timer"); });
    ModalDriver driver;
    driver.next()
        .run(onceTheServerHas(1), QStringLiteral("wait for the request at the server"))
        .press(QStringLiteral("Cancel"));
    driver.next()
        .run(onceTheServerHas(2), QStringLiteral("wait for the request at the server"))
        .press(QStringLiteral("Cancel"));

    emit m_first->deliverRequest(37, 1, "select");
    waitUntil([&] { return heard("first").size() >= 2; });

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(heard("first"),
        (std::vector<BusEntry> {BusEntry::heardError("first", 37, 1, "select", -1, 2, ""),
            BusEntry::heardError("first", 37, 2, "from a timer", -1, 2, "")}));
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    m_server.clearFault();
    m_log.entries.clear();
    emit m_first->deliverRequest(37, 3, "again");
    EXPECT_EQ(heard("first"),
        std::vector<BusEntry> {BusEntry::heardReply("first", 37, 3, "again", 0, 0, "rows for again")});
}

// A direct exchange made while the waits that one Cancel gave up unwind is not given up with
// them: the server answers it a little late, and its caller gets the reply.
TEST_F(WaitingForTheServer, ExchangeStartedAfterCancelWhileTheWaitsUnwindGetsItsReply)
{
    m_server.setFrameHook([](ReplyFrame& frame) {
        if (frame.header[6] == 1) {
            frame.cutAfter = 0;
            frame.stall = true;
        } else if (frame.header[6] == 3) {
            // Late enough that the exchange is waited for with the event loop running: the delay
            // is the case under test, not a wait for its outcome.
            std::this_thread::sleep_for(100ms);
        }
    });
    bool directAnswered = true;
    bool laterAnswered = false;
    std::string laterReply;
    QTimer::singleShot(0, [&] {
        const std::string direct = "direct";
        MessageDispatcher first(37, 2, direct);
        directAnswered = first.dispatch();
        const std::string later = "after cancel";
        MessageDispatcher second(37, 3, later);
        laterAnswered = second.dispatch();
        laterReply = second.getReply();
    });
    ModalDriver driver;
    driver.next().press(QStringLiteral("Cancel"));

    emit m_first->deliverRequest(37, 1, "select");

    EXPECT_TRUE(driver.verify());
    EXPECT_FALSE(directAnswered);
    EXPECT_TRUE(laterAnswered);
    EXPECT_EQ(laterReply, "rows for after cancel");
    EXPECT_EQ(
        heard("first"), std::vector<BusEntry> {BusEntry::heardError("first", 37, 1, "select", -1, 2, "")});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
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

        emit m_first->deliverRequest(37, tag, "select");
        gate.open();

        EXPECT_TRUE(driver.verify());
        EXPECT_TRUE(visibleAfterTheKey);
        EXPECT_EQ(heard("first"),
            std::vector<BusEntry> {
                BusEntry::heardReply("first", 37, tag, "select", 0, 0, "rows for select")});
        m_server.setFrameHook({});
    }
}

// The window that asked is closed (and its deletion asked for) while its exchange waits: it
// goes only once the exchange has returned and its reply was delivered.
TEST_F(WaitingForTheServer, WindowDeletedDuringTheWaitGoesOnceTheExchangeHasReturned)
{
    m_server.setFault(Fault::Silence);
    QPointer<RecordingWindow> window = new RecordingWindow("closing", m_log);
    m_manager->attach(window);
    QTimer::singleShot(0, window, [&] {
        window->close();
        window->deleteLater();
    });
    ModalDriver driver;
    driver.next().press(QStringLiteral("Cancel"));

    emit window->deliverRequest(37, 1, "select");

    EXPECT_TRUE(driver.verify());
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(heard("closing"),
        std::vector<BusEntry> {BusEntry::heardError("closing", 37, 1, "select", -1, 2, "")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// The waiting dialog of a thread on which nothing but the exchange runs: no window, no clock, no
// timer of a test. Only the exchange's end and the dialog's own timer can wake the wait.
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

    // Sleeps until an exchange dispatched now would make its dialog due the given time after a
    // whole second of the monotonic clock (which Qt's timers count in).
    static void alignDialogDueTo(std::chrono::milliseconds afterTheSecond)
    {
        const auto ahead = MessageDispatcher::m_WaitAfter + ExchangeProgress::dialogDelay();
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
    ExchangeProgress m_progress;
};

// A coarse timer may fire up to a twentieth of its interval early, and does so where its due time
// falls just after a whole second, to which it lines timers up: a wait that took that wake for the
// dialog's due time slept on, and the dialog came only with the next event, here the reply. Each
// wait begins where that happens.
TEST_F(IdleWait, DialogComesAtItsTimeThoughNothingElseWakesTheWait)
{
    for (const std::chrono::milliseconds afterTheSecond : {4ms, 10ms, 16ms}) {
        SCOPED_TRACE(afterTheSecond.count());
        // The reply is held until the dialog shows, for 5 s at most, ten times the dialog's
        // delay: a wait that slept on past the dialog's time wakes only when the reply comes,
        // and ends without a dialog.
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

        const std::string request = "select";
        MessageDispatcher dispatcher(37, 1, request);
        EXPECT_TRUE(dispatcher.dispatch());
        m_shown.gate = nullptr;

        EXPECT_EQ(dispatcher.getReply(), "rows");
        ASSERT_TRUE(m_shown.shown) << "no dialog before the reply came";
        EXPECT_TRUE(heldUntilShown) << "the dialog showed only after the reply was let go";
        const auto shownAfter = std::chrono::duration_cast<std::chrono::milliseconds>(*m_shown.shown - start);
        EXPECT_GE(shownAfter, ExchangeProgress::dialogDelay());
        // Each wait is an action of its own: the event loop runs between two, as in the program,
        // and the action's dialog goes with it.
        QCoreApplication::processEvents();
    }
    m_server.setFrameHook({});
}

} // namespace
