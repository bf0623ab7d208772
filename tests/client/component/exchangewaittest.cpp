// Waiting for the server without freezing, on the client's real bus against the loopback test
// server: the event loop runs while an exchange waits, a progress dialog offers Cancel, and
// nothing that runs meanwhile (a timer, the clock) starts a second exchange or sees a window go.

#include "busfixture.h"

#include "client/component/clockcomponent.h"

#include "support/modaldriver.h"
#include "support/server/clientsession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using talvessa::test::Fault;
using talvessa::test::ModalDriver;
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

// A clock tick and a request made by a timer while an exchange waits are not served inside it:
// they come, in their order, once it has returned, and the request is exchanged only then.
TEST_F(WaitingForTheServer, TickAndRequestMadeDuringTheWaitComeAfterTheExchange)
{
    auto* clock = node<ClockComponent>();
    ASSERT_NE(clock, nullptr);
    m_server.setFault(Fault::Silence);
    std::vector<BusEntry> heardInside {BusEntry::heardEvent("nothing yet", 0, 0, "")};
    std::size_t requestsInside = 0;
    QTimer::singleShot(0, [&] {
        clock->handleTimeout();
        emit m_second->deliverRequest(37, 2, "from a timer");
        heardInside = heard("first");
        requestsInside = m_server.requests().size();
    });
    ModalDriver driver;
    driver.next().run([&](QWidget*) { m_server.clearFault(); }).press(QStringLiteral("Cancel"));

    emit m_first->deliverRequest(37, 1, "select");

    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(heardInside.empty());
    EXPECT_EQ(requestsInside, 1u);
    const BusEntry noReply = BusEntry::heardError("first", 37, 1, "select", -1, 1, "");
    EXPECT_EQ(heard("first"), std::vector<BusEntry> {noReply});

    // Their turn comes through the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(heard("first"),
        (std::vector<BusEntry> {noReply, BusEntry::heardEvent("first", -3, 1, ""),
            BusEntry::heardReply("first", 37, 2, "from a timer", 0, 0, "rows for from a timer")}));
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2}));
}

// A request made after the queued ones, but before their turn came, waits behind them.
TEST_F(WaitingForTheServer, RequestMadeWhileOthersWaitTheirTurnComesAfterThem)
{
    m_server.setFault(Fault::Silence);
    QTimer::singleShot(0, [&] {
        emit m_second->deliverRequest(37, 2, "queued");
        emit m_second->deliverRequest(37, 3, "queued too");
    });
    ModalDriver driver;
    driver.next().run([&](QWidget*) { m_server.clearFault(); }).press(QStringLiteral("Cancel"));
    emit m_first->deliverRequest(37, 1, "select");
    EXPECT_TRUE(driver.verify());

    emit m_first->deliverRequest(37, 4, "later");
    EXPECT_EQ(requestTags(), (std::vector<int> {1, 2, 3, 4}));
    const std::vector<BusEntry> replies = heard("first");
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[1].minor, 2);
    EXPECT_EQ(replies[2].minor, 3);
    EXPECT_EQ(replies[3], BusEntry::heardReply("first", 37, 4, "later", 0, 0, "rows for later"));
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
