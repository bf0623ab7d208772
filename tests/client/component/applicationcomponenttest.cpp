// The real bus: what it is made of, how every node is joined to its buses, and the order in
// which windows and managers hear requests, replies and events.

#include "busfixture.h"

#include "client/component/buscodes.h"
#include "client/component/clockcomponent.h"
#include "client/component/executiveconnector.h"
#include "client/component/recordnews.h"
#include "client/component/servercomponent.h"
#include "client/component/serviceconnector.h"
#include "client/component/servicerouter.h"
#include "client/component/systemconnector.h"
#include "client/component/systemrouter.h"
#include "gui/window/requestledger.h"

#include "support/logcapture.h"
#include "support/requestonbus.h"
#include "support/settle.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "document3.pb.h"
#include "logeventprintdocumentrequest3.pb.h"
#include "sqlstate.h"

#include <QTimer>

#include <ace/Log_Priority.h>

#include <gtest/gtest.h>

#include <vector>

using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;

namespace {

// Undoes the six connections of the wiring rule between node and its buses; each must exist
// exactly once.
template <class Node, class Upper, class Lower>
void expectJoinedBetween(Node* node, Upper* upper, Lower* lower)
{
    // QObject::disconnect returns true when it broke a connection, so the first pass expects true
    // from each call and the second, over the same six pairs, expects false. The check takes the
    // wiring apart: afterwards the node no longer hears these buses, so a component checked this
    // way can't carry traffic in the same test.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "connected" : "connected once only");
        const bool expected = pass == 0;
        // Events and replies travel down, from upper through the node to lower, while requests
        // travel up, from lower through the node to upper. Each direction needs two links, one
        // into the node and one out of it, which makes six.
        EXPECT_EQ(QObject::disconnect(upper, &Upper::deliverEvent, node, &Node::receiveEvent), expected);
        EXPECT_EQ(QObject::disconnect(upper, &Upper::deliverReply, node, &Node::receiveReply), expected);
        EXPECT_EQ(QObject::disconnect(node, &Node::deliverRequest, upper, &Upper::receiveRequest), expected);
        EXPECT_EQ(QObject::disconnect(node, &Node::deliverEvent, lower, &Lower::receiveEvent), expected);
        EXPECT_EQ(QObject::disconnect(node, &Node::deliverReply, lower, &Lower::receiveReply), expected);
        EXPECT_EQ(QObject::disconnect(lower, &Lower::deliverRequest, node, &Node::receiveRequest), expected);
    }
}

// The search stays with the component's own children, so an object of the same type nested inside
// a node is not picked up. The result is null when no child has the type, and callers that go on
// to use it have to allow for that.
template <class Node> Node* child(const ApplicationComponent& component)
{
    return component.findChild<Node*>(QString(), Qt::FindDirectChildrenOnly);
}

// The bytes double as an opaque payload: the route table sends them with operations 6, 37 and 65
// to show that a payload is handed on unchanged.
std::string deleteDocumentRequest(int id, const std::string& name)
{
    qelt::data::DeleteDocumentRequest request;
    request.set_document_id(id);
    request.set_document_name(name);
    return request.SerializeAsString();
}

} // namespace

// QObject keeps children in the order they were added and deletes them in that same order, so this
// list fixes both construction and teardown order. Any further direct child of the component, even
// a helper object, changes the list and fails the test.
TEST(ApplicationComponent, BuildsTheNodesAndTheElevenManagersInOrder)
{
    // Declared before the component, so it is destroyed after it.
    NewWindowsSweeper sweeper;
    ApplicationComponent component(nullptr);
    QStringList classes;
    for (const QObject* node : component.children())
        classes << QString::fromLatin1(node->metaObject()->className());
    EXPECT_EQ(classes,
        (QStringList {"SystemConnector", "SystemRouter", "ServerComponent", "ServiceConnector",
            "ServiceRouter", "ExecutiveConnector", "ClockComponent", "ConsoleManager",
            "UserGroupBrowserManager", "DocumentBrowserManager", "DocumentEditorManager",
            "FolderKeyringManager", "DocumentKeyringManager", "DocumentKeysManager", "FolderKeysManager",
            "MessageBrowserManager", "MessageEditorManager", "MessageReaderManager", "RecordNews"}));
}

TEST(ApplicationComponent, JoinsEveryNodeBetweenItsBuses)
{
    NewWindowsSweeper sweeper;
    ApplicationComponent component(nullptr);
    auto* system = child<SystemConnector>(component);
    auto* service = child<ServiceConnector>(component);
    auto* executive = child<ExecutiveConnector>(component);
    // Stops here if a bus is missing, before its null pointer is handed to disconnect.
    ASSERT_TRUE(system && service && executive);

    {
        SCOPED_TRACE("SystemRouter");
        expectJoinedBetween(child<SystemRouter>(component), system, service);
    }
    {
        SCOPED_TRACE("ServerComponent");
        expectJoinedBetween(child<ServerComponent>(component), system, service);
    }
    {
        SCOPED_TRACE("ApplicationComponent");
        // The component is itself a node between the system and service buses. The cast makes the
        // template deduce Component as the node type, so the signals and slots are taken as
        // members of that base class.
        expectJoinedBetween(static_cast<Component*>(&component), system, service);
    }
    {
        SCOPED_TRACE("ServiceRouter");
        expectJoinedBetween(child<ServiceRouter>(component), service, executive);
    }
    const QList<AbstractViewManager*> managers
        = component.findChildren<AbstractViewManager*>(QString(), Qt::FindDirectChildrenOnly);
    // An exact count, because a loop over an empty or short list would pass without checking the
    // missing managers.
    ASSERT_EQ(managers.size(), 11);
    for (AbstractViewManager* manager : managers) {
        // The loop sees managers through their base class, so the trace takes the real class name
        // from the meta-object to tell which one failed.
        SCOPED_TRACE(manager->metaObject()->className());
        expectJoinedBetween(manager, service, executive);
    }

    {
        // Joined last: it hears a reply once the managers have taken it.
        SCOPED_TRACE("RecordNews");
        // Qt calls slots in the order they were connected, which disconnect does not reveal. The
        // order shows in the traffic tests below, where the news of a delete follows the manager's
        // reply.
        expectJoinedBetween(child<RecordNews>(component), service, executive);
    }

    // The clock hangs above the system bus, joined by signature.
    auto* clock = child<ClockComponent>(component);
    // The signature macros are compared as text, so the argument types have to be spelled as the
    // signal and slot declare them; a different spelling makes disconnect return false. Three
    // links are expected here instead of six, since the clock has no bus above it.
    EXPECT_TRUE(QObject::disconnect(clock, SIGNAL(deliverEvent(common::Evcode, common::Evcode, std::string)),
        system, SLOT(receiveEvent(common::Evcode, common::Evcode, std::string))));
    EXPECT_TRUE(QObject::disconnect(clock,
        SIGNAL(deliverReply(
            common::Opcode, common::Opcode, std::string, common::Ercode, common::Ercode, std::string)),
        system,
        SLOT(receiveReply(
            common::Opcode, common::Opcode, std::string, common::Ercode, common::Ercode, std::string))));
    // This is the one upward link: requests that reach the system bus go on to the clock.
    EXPECT_TRUE(
        QObject::disconnect(system, SIGNAL(deliverRequest(common::Opcode, common::Opcode, std::string)),
            clock, SLOT(receiveRequest(common::Opcode, common::Opcode, std::string))));
    // It hears requests only: the system bus's events and replies do not reach it.
    EXPECT_FALSE(
        QObject::disconnect(system, &SystemConnector::deliverEvent, clock, &ClockComponent::receiveEvent));
}

TEST(ApplicationComponent, StartsTheClockAndStopsItBeforeTheNodesGo)
{
    NewWindowsSweeper sweeper;
    // Held by pointer so that the test can destroy the component midway, while the log and the
    // recorder are still there to hear what it sends on its way out.
    auto component = std::make_unique<ApplicationComponent>(nullptr);
    QTimer* timer = child<ClockComponent>(*component)->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // In milliseconds, so the clock ticks once a minute.
    EXPECT_EQ(timer->interval(), 60000);

    BusLog log;
    BusRecorder systemBus("system", log);
    // The recorder is attached after construction, so requests sent during start-up are not in the
    // log and the comparison below sees shutdown traffic alone.
    systemBus.listenTo(child<SystemConnector>(*component));
    // The system bus is the first node to be destroyed; the clock must be stopped by then.
    bool runningWhenNodesGo = true;
    // The timer can still be read here: the clock is the seventh child and is deleted after the
    // system bus. Once reset() returns the pointer dangles, so the state is copied into the flag.
    // The flag starts as true so that the test also fails if this lambda never runs.
    QObject::connect(child<SystemConnector>(*component), &QObject::destroyed,
        [&] { runningWhenNodesGo = timer->isActive(); });

    component.reset();

    EXPECT_FALSE(runningWhenNodesGo);
    // Exactly one request crosses the system bus during teardown: code -54, minor code 1, empty
    // payload.
    EXPECT_EQ(log.entries, std::vector<BusEntry> {BusEntry::heardRequest("system", -54, 1, "")});
}

// The request climbs past the managers at once; its reply comes from the event loop, audited
// first, to the bottom of the bus and then to the managers; the news of what it did comes last.
TEST_F(BusFixture, AuditedReplyReachesWindowsThenManagers)
{
    auditEverything();
    qelt::data::DeleteDocumentReply serverReply;
    // Return code 1 marks the delete as carried out, which is what lets the news of it follow; the
    // next test shows that 0 brings none.
    serverReply.set_return_code(1);
    const std::string replyPayload = serverReply.SerializeAsString();
    // The handler holds replyPayload by reference and runs from the event loop, so the string has
    // to outlive settle().
    m_server.setHandler(7, [&](const ServerRequest&) { return ServerReply::ok(replyPayload); });
    const std::string request = deleteDocumentRequest(5, "Plan");

    talvessa::test::LogCapture capture;
    talvessa::test::RequestOnBus remove(m_first.get(), 7, -35, request);
    // Checked before settle(): the request has already passed the manager, while neither an audit
    // event nor a reply has arrived.
    EXPECT_EQ(m_log.entries, std::vector<BusEntry> {BusEntry::heardRequest("manager", 7, -35, request)});
    EXPECT_TRUE(remove.settle());

    // One request, two audit events, three replies and three news events make nine. The assertion
    // also guards the index used next.
    ASSERT_EQ(m_log.entries.size(), 9u);
    // The audit text is produced during the run, so it is taken from the first window's event,
    // whose payload is kept in the field named request. It then serves as the expected value for
    // the second window and for the log.
    const std::string audit = m_log.entries[1].request;
    // rfind with position 0 can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(audit.rfind("CEF:0|Talvessa|TalvessaClient|1.0.0|", 0), 0u) << audit;
    // The news of the delete comes last, once the sender was answered.
    const std::string gone = GoneRecord::document(5).payload();
    EXPECT_EQ(m_log.entries,
        (std::vector<BusEntry> {
            BusEntry::heardRequest("manager", 7, -35, request),
            BusEntry::heardEvent("first", -32, -8, audit),
            BusEntry::heardEvent("second", -32, -8, audit),
            BusEntry::heardReply("first", 7, -35, request, 0, 0, replyPayload),
            BusEntry::heardReply("second", 7, -35, request, 0, 0, replyPayload),
            BusEntry::heardReply("manager", 7, -35, request, 0, 0, replyPayload),
            BusEntry::heardEvent("first", bus::RecordGoneEvent, 1, gone),
            BusEntry::heardEvent("second", bus::RecordGoneEvent, 1, gone),
            BusEntry::heardEvent("manager", bus::RecordGoneEvent, 1, gone),
        }));
    // The record went to the audit log before the windows had it.
    EXPECT_TRUE(capture.aceTexts().contains(QString::fromStdString(audit)));
    ASSERT_EQ(m_server.requests().size(), 1u);
    EXPECT_EQ(m_server.requests()[0].payload, request);
}

// What a write did reaches the windows as news once the continuation of the window that sent it
// has run, so that the saving window acts on its own answer before the others hear of it; a
// write the server did not carry out (refused in its reply, or by its error pair) is no news.
TEST_F(BusFixture, AWritesNewsComesOnceItsSendersContinuationRan)
{
    qelt::data::DeleteDocumentReply done;
    done.set_return_code(1);
    qelt::data::DeleteDocumentReply refused;
    refused.set_return_code(0);
    // SQLSTATE 02000 is the standard's "no data" condition. pack() returns a wrapper that is
    // dereferenced here, so the literal has to be one it accepts.
    refused.mutable_sql_diag_rec()->set_sqlc(*common::sqlstate::pack("02000"));
    // Both refusals must stay silent but arrive differently: one is a successful exchange whose
    // reply carries return code 0, the other has the error pair 5, 2 and no usable reply.
    const struct
    {
        const char* name;
        ServerReply reply;
        bool news;
    } cases[] = {
        {"done", ServerReply::ok(done.SerializeAsString()), true},
        {"refused in its reply", ServerReply::ok(refused.SerializeAsString()), false},
        {"refused by its error pair", ServerReply::error(5, 2), false},
    };
    const std::string request = deleteDocumentRequest(5, "Plan");
    const std::string gone = GoneRecord::document(5).payload();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.setHandler(7, [&c](const ServerRequest&) { return c.reply; });
        // The cases share one fixture, so entries of the previous case would otherwise be counted
        // in this one.
        m_log.entries.clear();
        bool continued = false;
        m_first->requests()
            .send<7>(1, request, QStringLiteral("Plan"))
            .then(m_first.get(), [this, &continued](const Answer&) {
                continued = true;
                // A marker written into the same log as the bus entries, so that its position
                // shows what was delivered before and after the continuation.
                m_log.entries.push_back(BusEntry::heardEvent("continuation", 0, 0, std::string()));
            });
        ASSERT_TRUE(talvessa::test::settle());
        // Without this check a continuation that never ran would leave no marker and an empty
        // list, and both refusal cases would pass.
        EXPECT_TRUE(continued);
        std::vector<BusEntry> after;
        bool seen = false;
        for (const BusEntry& entry : m_log.entries) {
            // The test comes before seen is updated, so collecting starts with the entry after the
            // marker.
            if (seen && entry.kind == BusEntry::Kind::Event && entry.major == bus::RecordGoneEvent)
                after.push_back(entry);
            seen = seen || entry.listener == "continuation";
        }
        EXPECT_EQ(after,
            c.news ? (std::vector<BusEntry> {BusEntry::heardEvent("first", bus::RecordGoneEvent, 1, gone),
                BusEntry::heardEvent("second", bus::RecordGoneEvent, 1, gone),
                BusEntry::heardEvent("manager", bus::RecordGoneEvent, 1, gone)})
                   : std::vector<BusEntry>());
        // None came before it.
        std::size_t news = 0;
        for (const BusEntry& entry : m_log.entries)
            news += entry.kind == BusEntry::Kind::Event && entry.major == bus::RecordGoneEvent ? 1 : 0;
        // Equal totals mean no news stood before the marker: 3 and 3 for the delete that was done,
        // 0 and 0 for the two refusals.
        EXPECT_EQ(news, after.size());
    }
}

TEST_F(BusFixture, LocalAuditRequestBecomesAnEventAndStopsAtTheRouter)
{
    auditEverything();
    qelt::data::LogEventPrintDocumentRequest print;
    print.mutable_document()->set_document_id(5);
    print.mutable_document()->set_document_name("Plan");
    print.set_size(120);
    const std::string request = print.SerializeAsString();
    // A log of its own, so that what the service bus hears does not mix with the order recorded in
    // m_log.
    BusLog serviceLog;
    BusRecorder serviceBus("service", serviceLog);
    serviceBus.listenTo(node<ServiceConnector>());

    talvessa::test::LogCapture capture;
    // No settle() follows, because the whole exchange happens inside this emit.
    emit m_second->deliverRequest(-20, 1, request);

    ASSERT_EQ(m_log.entries.size(), 3u);
    // The audit event is entry 0 here, not 1 as for a server operation: the router turns the
    // request into an event while handling it, before the trailing manager has its turn to hear
    // the request.
    const std::string audit = m_log.entries[0].request;
    EXPECT_EQ(audit.rfind("CEF:0|Talvessa|TalvessaClient|1.0.0|", 0), 0u) << audit;
    EXPECT_EQ(m_log.entries,
        (std::vector<BusEntry> {
            BusEntry::heardEvent("first", -32, -35, audit),
            BusEntry::heardEvent("second", -32, -35, audit),
            BusEntry::heardRequest("manager", -20, 1, request),
        }));
    EXPECT_TRUE(capture.aceTexts().contains(QString::fromStdString(audit)));
    // An empty log means that neither the request nor the event made from it touched the service
    // bus. The router sends the event downwards only.
    EXPECT_TRUE(serviceLog.entries.empty());
    EXPECT_TRUE(m_server.requests().empty());
}

namespace {

struct RouteCase
{
    // Used as the suffix of the test name, so it has to be unique and made of letters and digits.
    const char* name;
    int major;
    int minor;
    std::string payload;
    // What the windows and the trailing manager hear, in order.
    std::vector<BusEntry> heard;
    // Whether the request climbs the service bus, and whether it reaches the server.
    bool onServiceBus;
    // Reaching the server implies climbing the service bus, but not the reverse: operation 65
    // climbs and is not sent.
    bool atServer;
};

// Called while the tests are registered, before any fixture exists, so it may depend on nothing
// the fixture sets up.
std::vector<RouteCase> routeCases()
{
    const std::string doc = deleteDocumentRequest(9, "Memo");
    // Audited codes still raise event -32 when no mask is set, but with an empty payload. Its
    // place depends on who handles the request: for server operation 37 the manager hears the
    // request first and the event comes later with the reply, while local code -12 becomes an
    // event before the manager hears it.
    return {
        // A server operation climbs past the managers at once; its reply comes later.
        {"UnauditedOperation", 6, 1, doc,
            {BusEntry::heardRequest("manager", 6, 1, doc),
                BusEntry::heardReply("first", 6, 1, doc, 0, 0, "ack"),
                BusEntry::heardReply("second", 6, 1, doc, 0, 0, "ack"),
                BusEntry::heardReply("manager", 6, 1, doc, 0, 0, "ack")},
            true, true},
        {"AuditedOperationWithoutMask", 37, -2, doc,
            {BusEntry::heardRequest("manager", 37, -2, doc), BusEntry::heardEvent("first", -32, -37, ""),
                BusEntry::heardEvent("second", -32, -37, ""),
                BusEntry::heardReply("first", 37, -2, doc, 0, 0, "ack"),
                BusEntry::heardReply("second", 37, -2, doc, 0, 0, "ack"),
                BusEntry::heardReply("manager", 37, -2, doc, 0, 0, "ack")},
            true, true},
        {"LocalAuditRequestWithoutMask", -12, 1, "",
            {BusEntry::heardEvent("first", -32, -6, ""), BusEntry::heardEvent("second", -32, -6, ""),
                BusEntry::heardRequest("manager", -12, 1, "")},
            false, false},
        // Local codes that no real manager acts on, so that no window opens.
        {"LocalRequestWithTagAndPayload", -25, -36, "keys",
            {BusEntry::heardRequest("manager", -25, -36, "keys")}, true, false},
        {"IgnoredOperation", 65, 1, doc, {BusEntry::heardRequest("manager", 65, 1, doc)}, true, false},
        {"UnknownLocalCode", -30, 1, "", {BusEntry::heardRequest("manager", -30, 1, "")}, true, false},
        {"UnusedCode", 2, 1, "", {BusEntry::heardRequest("manager", 2, 1, "")}, true, false},
    };
}

class BusRoute : public BusFixture, public ::testing::WithParamInterface<RouteCase>
{
};

} // namespace

TEST_P(BusRoute, HeardInBusOrder)
{
    const RouteCase& route = GetParam();
    // Registered for each route, including those that should never get to the server, so a request
    // forwarded by mistake would be counted there.
    m_server.setHandler(route.major, [](const ServerRequest&) { return ServerReply::ok("ack"); });
    BusLog serviceLog;
    BusRecorder serviceBus("service", serviceLog);
    serviceBus.listenTo(node<ServiceConnector>());

    talvessa::test::LogCapture capture;
    talvessa::test::askOnBus(m_first.get(), route.major, route.minor, route.payload);

    EXPECT_EQ(m_log.entries, route.heard);
    std::vector<BusEntry> climbed;
    // The service bus also carries replies and events on their way down; they are left out because
    // the route describes just the climb.
    for (const BusEntry& entry : serviceLog.entries)
        if (entry.kind == BusEntry::Kind::Request)
            climbed.push_back(entry);
    EXPECT_EQ(climbed,
        route.onServiceBus ? std::vector<BusEntry> {BusEntry::heardRequest(
            "service", route.major, route.minor, route.payload)}
                           : std::vector<BusEntry> {});
    EXPECT_EQ(m_server.requests().size(), route.atServer ? 1u : 0u);
    // Without an audit mask nothing is recorded, and nothing is logged.
    EXPECT_TRUE(capture.lines().empty()) << capture.qtTexts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Requests, BusRoute, ::testing::ValuesIn(routeCases()),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

TEST_F(BusFixture, ClockTickReachesWindowsBeforeManagers)
{
    // Called directly, which spares the test a wait of a minute for the timer.
    node<ClockComponent>()->handleTimeout();

    EXPECT_EQ(m_log.entries,
        (std::vector<BusEntry> {
            BusEntry::heardEvent("first", -3, 1, ""),
            BusEntry::heardEvent("second", -3, 1, ""),
            BusEntry::heardEvent("manager", -3, 1, ""),
        }));
}

TEST_F(BusFixture, EventOfAManagerReachesOnlyTheWindows)
{
    // A manager's events leave through the bus below it, so the manager does not hear its own
    // event. The omitted arguments show up in the log as minor code 1 and an empty payload.
    emit m_manager->deliverEvent(-47);

    EXPECT_EQ(m_log.entries,
        (std::vector<BusEntry> {
            BusEntry::heardEvent("first", -47, 1, ""),
            BusEntry::heardEvent("second", -47, 1, ""),
        }));
}

TEST_F(BusFixture, ClosedWindowNoLongerHears)
{
    m_server.setHandler(6, [](const ServerRequest&) { return ServerReply::ok("ack"); });
    // Destroying a QObject drops its connections, so the window needs no explicit disconnect to
    // fall silent.
    m_first.reset();

    talvessa::test::askOnBus(m_second.get(), 6, 1, "doc");

    EXPECT_EQ(m_log.entries,
        (std::vector<BusEntry> {
            BusEntry::heardRequest("manager", 6, 1, "doc"),
            BusEntry::heardReply("second", 6, 1, "doc", 0, 0, "ack"),
            BusEntry::heardReply("manager", 6, 1, "doc", 0, 0, "ack"),
        }));
}

// A request a listener makes while it hears a reply climbs at once, and its own reply comes once
// the delivery it was made in has reached every listener.
TEST_F(BusFixture, RequestOfAListenerIsAnsweredAfterTheDeliveryItWasMadeIn)
{
    m_server.setHandler(6, [](const ServerRequest&) { return ServerReply::ok("outer"); });
    m_server.setHandler(36, [](const ServerRequest&) { return ServerReply::ok("inner"); });
    bool asked = false;
    m_second->onReply = [&] {
        // The second window also hears the inner reply, which calls this hook again. Without the
        // flag each answer would trigger another request.
        if (!asked) {
            asked = true;
            // The temporary is gone at the end of the statement and does not wait for the answer;
            // the reply to 36 is still delivered to the listeners.
            talvessa::test::RequestOnBus(m_second.get(), 36, 1, "nested");
        }
    };

    talvessa::test::askOnBus(m_first.get(), 6, 1, "doc");

    // The nested request lands between the second window's and the manager's copy of "outer",
    // since it is sent in the middle of that delivery. The "inner" replies start after the manager
    // has heard "outer", so no listener gets the two answers in reverse order.
    EXPECT_EQ(m_log.entries,
        (std::vector<BusEntry> {
            BusEntry::heardRequest("manager", 6, 1, "doc"),
            BusEntry::heardReply("first", 6, 1, "doc", 0, 0, "outer"),
            BusEntry::heardReply("second", 6, 1, "doc", 0, 0, "outer"),
            BusEntry::heardRequest("manager", 36, 1, "nested"),
            BusEntry::heardReply("manager", 6, 1, "doc", 0, 0, "outer"),
            BusEntry::heardReply("first", 36, 1, "nested", 0, 0, "inner"),
            BusEntry::heardReply("second", 36, 1, "nested", 0, 0, "inner"),
            BusEntry::heardReply("manager", 36, 1, "nested", 0, 0, "inner"),
        }));
}
