// Waiting for the server without freezing, on the client's real bus against the loopback test
// server: the event loop runs while an exchange waits, a progress dialog offers Cancel, and
// nothing that runs meanwhile (a timer, the clock) starts a second exchange or sees a window go.

#include "busfixture.h"

#include "client/component/clockcomponent.h"

#include "support/modaldriver.h"
#include "support/server/clientsession.h"
#include "support/server/replygate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using talvessa::test::Fault;
using talvessa::test::ModalDriver;
using talvessa::test::ReplyFrame;
using talvessa::test::ReplyGate;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;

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
    ModalDriver driver;
    driver.next()
        .run([&](QWidget*) { firedBeforeTheDialog = timerFired; }, QStringLiteral("look at the timer"))
        .press(QStringLiteral("Cancel"));

    emit m_first->deliverRequest(37, 1, "select");

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].className, QStringLiteral("ExchangeProgressDialog"));
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Please Wait"));
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Waiting for 127.0.0.1 …"));
    EXPECT_TRUE(firedBeforeTheDialog);
    EXPECT_EQ(
        heard("first"), std::vector<BusEntry> {BusEntry::heardError("first", 37, 1, "select", -1, 1, "")});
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
        driver.next().run(c.close, QString::fromLatin1(c.name));

        emit m_first->deliverRequest(37, tag, "select");

        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(heard("first"),
            std::vector<BusEntry> {BusEntry::heardError("first", 37, tag, "select", -1, 1, "")});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2, 3}));
}

// A request made by a timer while an exchange waits reaches the server only once that exchange
// has ended, and its caller hears its reply before its request returns, as always. A clock tick
// that falls due meanwhile comes once the exchange has returned.
TEST_F(WaitingForTheServer, RequestMadeDuringTheWaitRunsAfterTheExchangeAndTickComesLast)
{
    auto* clock = node<ClockComponent>();
    ASSERT_NE(clock, nullptr);
    // The reply to the first request is held until the dialog shows.
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame& frame) {
        if (frame.header[6] == 1)
            gate.hold();
    });
    std::vector<BusEntry> heardOnReturn;
    std::size_t requestsWhileWaiting = 0;
    QTimer::singleShot(0, [&] {
        clock->handleTimeout();
        emit m_second->deliverRequest(37, 2, "from a timer");
        heardOnReturn = heard("first");
    });
    ModalDriver driver;
    // No button: the dialog goes by itself once both exchanges have ended.
    driver.next().run([&](QWidget*) {
        requestsWhileWaiting = m_server.requests().size();
        gate.open();
    });

    emit m_first->deliverRequest(37, 1, "select");
    gate.open();

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(requestsWhileWaiting, 1u);
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2}));
    const BusEntry second
        = BusEntry::heardReply("first", 37, 2, "from a timer", 0, 0, "rows for from a timer");
    const BusEntry first = BusEntry::heardReply("first", 37, 1, "select", 0, 0, "rows for select");
    EXPECT_EQ(heardOnReturn, std::vector<BusEntry> {second});
    EXPECT_EQ(heard("first"), (std::vector<BusEntry> {second, first}));

    // The tick's turn comes through the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(
        heard("first"), (std::vector<BusEntry> {second, first, BusEntry::heardEvent("first", -3, 1, "")}));
}

// Cancel gives up every exchange waited for: the one the server does not answer, and the one a
// timer made meanwhile, which never reaches the server. Each caller hears "no reply".
TEST_F(WaitingForTheServer, CancelGivesUpTheExchangesQueuedBehindTheSilentOne)
{
    m_server.setFault(Fault::Silence);
    std::vector<BusEntry> heardOnReturn;
    QTimer::singleShot(0, [&] {
        emit m_second->deliverRequest(37, 2, "from a timer");
        heardOnReturn = heard("first");
    });
    ModalDriver driver;
    driver.next().press(QStringLiteral("Cancel"));

    emit m_first->deliverRequest(37, 1, "select");

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
    const BusEntry second = BusEntry::heardError("first", 37, 2, "from a timer", -1, 1, "");
    EXPECT_EQ(heardOnReturn, std::vector<BusEntry> {second});
    EXPECT_EQ(heard("first"),
        (std::vector<BusEntry> {second, BusEntry::heardError("first", 37, 1, "select", -1, 1, "")}));
    EXPECT_EQ(requestTags(), std::vector<int> {1});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    m_server.clearFault();
    m_log.entries.clear();
    emit m_first->deliverRequest(37, 3, "again");
    EXPECT_EQ(heard("first"),
        std::vector<BusEntry> {BusEntry::heardReply("first", 37, 3, "again", 0, 0, "rows for again")});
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
        std::vector<BusEntry> {BusEntry::heardError("closing", 37, 1, "select", -1, 1, "")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
