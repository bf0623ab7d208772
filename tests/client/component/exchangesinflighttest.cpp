// Several exchanges in flight at once, on the client's real bus and gateway against the loopback
// test server, asked for by a real window: the requests of one turn go together while the server
// keeps the session id, each on its own connection, up to six; their continuations run in the
// order asked whatever order the replies come in; one failure among them is told once, over the
// window that asked; Cancel ends each with its own verdict; a window that goes while they are out
// hears none of them; and a server that changes the session id makes the rest go one at a time.

#include "busfixture.h"

#include "gui/window/answer.h"
#include "network/exchangeflight.h"
#include "network/exchangeline.h"
#include "network/messagedispatcher.h"
#include "gui/window/requestledger.h"

#include "support/modaldriver.h"
#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/settle.h"
#include "support/timeoutfactor.h"
#include "support/waituntil.h"

#include "opcode.h"
#include "selectdocumentreply3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "user3.pb.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using talvessa::test::ModalDriver;
using talvessa::test::ReplyFrame;
using talvessa::test::ReplyGate;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;

namespace {

constexpr common::Opcode Select = common::opcode::SelectDocument;
constexpr std::size_t MinorOpcodeField = 6;

// Holds each reply at the server until `count` replies wait there at once: their requests were all
// on their way together. The wait is bounded, so a client that sends one at a time ends the test
// in a failure rather than a hang. Copies share what they count, and a hook captures one by value:
// a connection thread may run the hook after the test has ended.
class Together
{
public:
    explicit Together(std::size_t count)
        : m_state(std::make_shared<State>(count))
    { }

    void arrive() const
    {
        State& state = *m_state;
        std::unique_lock<std::mutex> lock(state.mutex);
        ++state.arrived;
        state.all.notify_all();
        if (!state.all.wait_for(lock, talvessa::test::scaled(std::chrono::seconds(10)),
                [&state] { return state.arrived >= state.count; }))
            state.missed = true;
    }

    // Whether every reply met the others.
    bool met() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->arrived >= m_state->count && !m_state->missed;
    }

private:
    struct State
    {
        explicit State(std::size_t count)
            : count(count)
        { }
        const std::size_t count;
        std::mutex mutex;
        std::condition_variable all;
        std::size_t arrived = 0;
        bool missed = false;
    };
    std::shared_ptr<State> m_state;
};

// What a continuation was handed: the tag it asked with, the verdict and the document its reply
// named.
struct Continued
{
    int tag;
    replyverdict::Verdict verdict;
    std::string named;
};

class ExchangesInFlight : public BusFixture
{
protected:
    ExchangesInFlight()
    {
        m_user = m_server.addUser("jdoe", "Secret#1");
        // A select names the document its payload asked for; a payload of "refuse" is refused.
        m_server.setHandler(Select, [](const ServerRequest& request) {
            if (request.payload == "refuse")
                return ServerReply::error(1, 7);
            qelt::data::SelectDocumentReply reply;
            reply.add_document()->set_document_name(request.payload);
            std::string bytes;
            reply.SerializeToString(&bytes);
            return ServerReply::ok(bytes);
        });
    }

    // Logs on, and lets one exchange show that the server keeps the session id: from then on the
    // client's requests go together.
    void logOnKept()
    {
        ASSERT_TRUE(talvessa::test::logOn(m_server, "jdoe", "Secret#1").installed);
        ask(*m_first, 1, "first");
        ASSERT_TRUE(talvessa::test::settle());
        ASSERT_TRUE(MessageDispatcher::exchangesGoTogether());
        continued.clear();
        m_server.clearRequests();
    }

    // Sends a select from the window; its continuation notes what it was handed.
    void ask(AbstractMainWindow& window, int tag, const std::string& payload)
    {
        window.requests()
            .send<Select>(tag, payload, QString::fromStdString(payload))
            .then(&window, [this, tag](const Answer& answer) {
                // The payload went as it stands, not as a request message: its reply is read here.
                qelt::data::SelectDocumentReply reply;
                const bool read = reply.ParseFromString(answer.payload.str());
                continued.push_back({tag, answer.verdict(),
                    read && reply.document_size() == 1 ? reply.document(0).document_name() : std::string()});
            });
    }

    std::vector<int> tagsContinued() const
    {
        std::vector<int> tags;
        for (const Continued& one : continued)
            tags.push_back(one.tag);
        return tags;
    }

    std::vector<Continued> continued;
    qelt::data::User m_user;
};

} // namespace

// Three requests of one turn are at the server together; their replies leave in the opposite
// order, the last first; the continuations still run in the order asked, each with its own reply.
TEST_F(ExchangesInFlight, RepliesInTheOppositeOrderAreAppliedInTheOrderAsked)
{
    logOnKept();
    Together together(3);
    ReplyGate afterThird;
    ReplyGate afterSecond;
    m_server.setFrameHook([together, &afterThird, &afterSecond](ReplyFrame& frame) {
        together.arrive();
        switch (frame.header[MinorOpcodeField]) {
        case 1:
            afterSecond.hold();
            break;
        case 2:
            afterThird.hold();
            afterSecond.open();
            break;
        default:
            afterThird.open();
        }
    });

    ask(*m_first, 1, "folders");
    ask(*m_first, 2, "documents");
    ask(*m_first, 3, "names");

    ASSERT_TRUE(talvessa::test::settle());
    EXPECT_TRUE(together.met());
    EXPECT_EQ(tagsContinued(), (std::vector<int> {1, 2, 3}));
    ASSERT_EQ(continued.size(), 3u);
    EXPECT_EQ(continued[0].named, "folders");
    EXPECT_EQ(continued[1].named, "documents");
    EXPECT_EQ(continued[2].named, "names");
    for (const Continued& one : continued)
        EXPECT_EQ(one.verdict, replyverdict::Verdict::Done);
    EXPECT_EQ(m_server.mostConnectionsAtOnce(), 3u);
}

// Of three requests out together without a continuation of their own, the server refuses one:
// the user is told once, over the window that asked, of that one.
TEST_F(ExchangesInFlight, OneFailureAmongSeveralInFlightIsToldOnceOverTheWindowThatAsked)
{
    logOnKept();
    Together together(3);
    m_server.setFrameHook([together](ReplyFrame&) { together.arrive(); });
    m_first->show();
    ModalDriver driver;
    driver.next().accept();

    m_first->requests().send<Select>(1, "folders", QStringLiteral("folders"));
    m_first->requests().send<Select>(2, "refuse", QStringLiteral("Plans"));
    m_first->requests().send<Select>(3, "names", QStringLiteral("names"));

    ASSERT_TRUE(talvessa::test::settle());
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(talvessa::test::waitForPostedEvents());
    EXPECT_TRUE(together.met());
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_TRUE(driver.seen()[0].text.contains(QStringLiteral("Plans")))
        << driver.seen()[0].text.toStdString();
    EXPECT_EQ(driver.seen()[0].window, m_first.get());
}

// One write more than go together, of one action, on a server that never answers: all but the
// last are on the wire, each on its own connection, the last waits for its turn. Cancel in the
// one waiting dialog ends them all, each with its own verdict: not sent for the one that never
// left at once, unknown for those that left once no reply came in their time.
TEST_F(ExchangesInFlight, CancelEndsEveryRequestInFlightWithItsOwnVerdict)
{
    logOnKept();
    const talvessa::test::TimeoutScope timeouts(std::chrono::seconds(2), std::chrono::seconds(3));
    m_server.setFault(talvessa::test::Fault::Silence);
    constexpr int Together = static_cast<int>(ExchangeLine::m_MaxTogether);
    ModalDriver driver;
    driver.next()
        .run(
            [this](QWidget*) {
                EXPECT_TRUE(talvessa::test::pollUntil(
                    [this] { return m_server.requests().size() >= std::size_t(Together); }));
            },
            QStringLiteral("wait for every request that goes together at the server"))
        .press(QStringLiteral("Cancel"));

    // Writes, whose outcome nobody knows once they left.
    std::vector<int> tags;
    for (int tag = 1; tag <= Together + 1; ++tag) {
        tags.push_back(tag);
        m_first->requests()
            .send<common::opcode::DeleteFolderKey>(tag, std::string(), QStringLiteral("Key"))
            .then(m_first.get(), [this, tag](const Answer& answer) {
                continued.push_back({tag, answer.verdict(), std::string()});
            });
    }

    ASSERT_TRUE(talvessa::test::settle(std::chrono::seconds(30)));
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(m_server.requests().size(), std::size_t(Together));
    EXPECT_EQ(tagsContinued(), tags);
    for (const Continued& one : continued) {
        SCOPED_TRACE(one.tag);
        EXPECT_EQ(one.verdict,
            one.tag <= Together ? replyverdict::Verdict::Unknown : replyverdict::Verdict::NotSent);
    }
    EXPECT_EQ(ExchangeFlight::inFlight(), 0u);
}

// Cancel while a write and a read of one action wait for their replies at the server: the read is
// given up, but the write has left and cannot be taken back, so its reply, which still comes, is
// its verdict: the window learns that it was done rather than that nobody knows.
TEST_F(ExchangesInFlight, AWritesReplyThatComesAfterCancelIsItsVerdict)
{
    logOnKept();
    m_server.setHandler(
        common::opcode::DeleteFolderKey, [](const ServerRequest&) { return ServerReply::ok(""); });
    ReplyGate held;
    m_server.setFrameHook([&held](ReplyFrame&) { held.hold(); });
    ModalDriver driver;
    driver.next()
        .run(
            [this](QWidget*) {
                EXPECT_TRUE(talvessa::test::pollUntil([this] { return m_server.requests().size() >= 2; }));
            },
            QStringLiteral("wait for both requests at the server"))
        .press(QStringLiteral("Cancel"));

    m_first->requests()
        .send<common::opcode::DeleteFolderKey>(1, std::string(), QStringLiteral("Key"))
        .then(m_first.get(), [this](const Answer& answer) {
            continued.push_back({1, answer.verdict(), {}});
        });
    ask(*m_first, 2, "folders");

    EXPECT_TRUE(driver.waitForAnswers());
    // The write waits for its reply, and the read, asked after it, lands after it.
    EXPECT_TRUE(talvessa::test::waitForPostedEvents());
    EXPECT_TRUE(continued.empty());
    held.open();
    ASSERT_TRUE(talvessa::test::settle());

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(tagsContinued(), (std::vector<int> {1, 2}));
    ASSERT_EQ(continued.size(), 2u);
    EXPECT_EQ(continued[0].verdict, replyverdict::Verdict::Done);
    EXPECT_EQ(continued[1].verdict, replyverdict::Verdict::Refused);
    EXPECT_EQ(ExchangeFlight::inFlight(), 0u);
}

// A window goes (closed, its session ended, deleted) while three of its requests are at the server
// together: none of their continuations runs, nothing is told, and nothing is left in flight.
TEST_F(ExchangesInFlight, AWindowThatGoesWithSeveralInFlightHearsNoneOfThem)
{
    logOnKept();
    const struct
    {
        const char* name;
        std::function<void(std::unique_ptr<RecordingWindow>&)> leave;
    } cases[] = {
        {"closed", [](std::unique_ptr<RecordingWindow>& window) { window->close(); }},
        {"session ended", [](std::unique_ptr<RecordingWindow>& window) { window->leaveEndedSession(); }},
        {"deleted", [](std::unique_ptr<RecordingWindow>& window) { window.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        continued.clear();
        m_server.clearRequests();
        Together together(3);
        ReplyGate gate;
        m_server.setFrameHook([together, &gate](ReplyFrame&) {
            together.arrive();
            gate.hold();
        });
        auto window = std::make_unique<RecordingWindow>("leaving", m_log);
        m_manager->attach(window.get());
        window->show();
        ModalDriver driver;

        ask(*window, 1, "folders");
        ask(*window, 2, "refuse");
        window->requests().send<Select>(3, "refuse", QStringLiteral("Plans"));
        EXPECT_TRUE(talvessa::test::pollUntil([this] { return m_server.requests().size() == 3; }));
        c.leave(window);
        gate.open();

        ASSERT_TRUE(talvessa::test::settle());
        EXPECT_TRUE(talvessa::test::waitForPostedEvents());
        EXPECT_TRUE(together.met());
        EXPECT_TRUE(continued.empty());
        EXPECT_TRUE(driver.seen().empty());
        if (window) {
            EXPECT_FALSE(window->requests().waits());
        }
        EXPECT_EQ(ExchangeFlight::inFlight(), 0u);
        m_server.setFrameHook({});
    }
}

// A server that names a new session id in a reply, and retires the one the request named: from
// that reply on the client sends one request at a time, each under the id the reply before it
// named, and every one is done; whether the server changed the id from the logon on or only after
// it had kept it for a while.
TEST_F(ExchangesInFlight, ASessionIdThatChangesMakesTheRestGoOneAtATime)
{
    const struct
    {
        const char* name;
        bool keptFirst;
    } cases[] = {
        {"from the logon", false},
        {"after it was kept", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        talvessa::test::resetClientSession();
        m_server.useForDispatcher();
        m_server.setSessionIdChanges(false);
        continued.clear();
        if (c.keptFirst) {
            logOnKept();
        } else {
            ASSERT_TRUE(talvessa::test::logOn(m_server, "jdoe", "Secret#1").installed);
        }
        m_server.setSessionIdChanges(true);
        // The first reply under the changing server: the session id it names is new.
        ask(*m_first, 1, "first");
        ASSERT_TRUE(talvessa::test::settle());
        EXPECT_FALSE(MessageDispatcher::exchangesGoTogether());
        continued.clear();
        m_server.clearRequests();

        for (int tag = 1; tag <= 4; ++tag)
            ask(*m_first, tag, "rows " + std::to_string(tag));

        ASSERT_TRUE(talvessa::test::settle());
        EXPECT_EQ(tagsContinued(), (std::vector<int> {1, 2, 3, 4}));
        for (const Continued& one : continued)
            EXPECT_EQ(one.verdict, replyverdict::Verdict::Done) << one.tag;
        EXPECT_EQ(m_server.mostConnectionsAtOnce(), 1u);
        const std::vector<ServerRequest> requests = m_server.requests();
        ASSERT_EQ(requests.size(), 4u);
        for (std::size_t one = 1; one < requests.size(); ++one)
            EXPECT_NE(requests[one].sessionId, requests[one - 1].sessionId);
        // The session the client holds is the one the server holds open.
        EXPECT_FALSE(m_server.sessionKey(MessageDispatcher::getSessionId()).empty());
        EXPECT_FALSE(MessageDispatcher::exchangesGoTogether());
    }
    m_server.setSessionIdChanges(false);
}

// The server starts to change the session id while three requests are out together under the one
// it kept so far: the first it answers names a new id and retires the old, so it refuses the other
// two as naming a session it no longer knows. It did not carry them out: each goes once more,
// under the id the server gave, and is done, in the order asked. Those refusals do not end the
// session the client holds, and its next request is done.
TEST_F(ExchangesInFlight, ARefusalOfAnIdTheServerReplacedLeavesTheSessionOpen)
{
    logOnKept();
    int sessionRefusals = 0;
    const auto previous
        = MessageDispatcher::setSessionRefusedObserver([&sessionRefusals] { ++sessionRefusals; });
    m_server.setSessionIdChanges(true);
    // The first is answered once all three are at the server, the others once its reply renewed
    // the id.
    Together together(3);
    ReplyGate renewed;
    m_server.setRequestHook([together, &renewed](const ServerRequest& request) {
        together.arrive();
        if (request.minorOpcode != 1)
            renewed.hold();
    });
    m_server.setFrameHook([&renewed](ReplyFrame& frame) {
        if (frame.header[MinorOpcodeField] == 1)
            renewed.open();
    });

    // Answered by the server's store, which judges the session (a handler answers any).
    m_server.clearHandlers();
    m_server.clearRequests();
    qelt::data::SelectFolderRequest select;
    select.set_folder_parent_id(m_user.user_folder_id());
    for (int tag = 1; tag <= 3; ++tag) {
        m_first->requests()
            .send<common::opcode::SelectFolder>(tag, select.SerializeAsString(), QStringLiteral("Home"))
            .then(m_first.get(), [this, tag](const Answer& answer) {
                continued.push_back({tag, answer.verdict(), std::string()});
            });
    }
    ASSERT_TRUE(talvessa::test::settle());
    EXPECT_EQ(tagsContinued(), (std::vector<int> {1, 2, 3}));
    for (const Continued& one : continued)
        EXPECT_EQ(one.verdict, replyverdict::Verdict::Done) << one.tag;
    // Tags 2 and 3 twice: refused under the old id, then done under the new one.
    std::vector<int> tagsReceived;
    for (const ServerRequest& request : m_server.requests())
        tagsReceived.push_back(request.minorOpcode);
    std::sort(tagsReceived.begin(), tagsReceived.end());
    EXPECT_EQ(tagsReceived, (std::vector<int> {1, 2, 2, 3, 3}));
    continued.clear();
    m_first->requests()
        .send<common::opcode::SelectFolder>(4, select.SerializeAsString(), QStringLiteral("Home"))
        .then(m_first.get(), [this](const Answer& answer) {
            continued.push_back({4, answer.verdict(), std::string()});
        });
    ASSERT_TRUE(talvessa::test::settle());

    EXPECT_EQ(sessionRefusals, 0);
    ASSERT_EQ(continued.size(), 1u);
    EXPECT_EQ(continued[0].verdict, replyverdict::Verdict::Done);
    EXPECT_FALSE(m_server.sessionKey(MessageDispatcher::getSessionId()).empty());
    EXPECT_TRUE(together.met());
    MessageDispatcher::setSessionRefusedObserver(previous);
    m_server.setSessionIdChanges(false);
    m_server.setRequestHook({});
    m_server.setFrameHook({});
}
