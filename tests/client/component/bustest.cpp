// The bus segments and routers re-emit what they hear unchanged; plain components hear and
// say nothing of their own.

#include "client/component/abstractexecutiveconnector.h"
#include "client/component/abstractserviceconnector.h"
#include "client/component/abstractservicerouter.h"
#include "client/component/abstractsystemconnector.h"
#include "client/component/abstractsystemrouter.h"
#include "client/component/component.h"
#include "client/component/connector.h"
#include "client/component/executiveconnector.h"
#include "client/component/serviceconnector.h"
#include "client/component/systemconnector.h"
#include "client/component/systemrouter.h"

#include "busrecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct ConnectorCase
{
    // Serves both as the trace label and as the class name expected from the meta-object, so it
    // must match the class's spelling exactly.
    const char* name;
    std::function<Connector*(QObject*)> make;
};

// A class lacking its own Q_OBJECT would report its nearest base's name and fail the className
// check.
const ConnectorCase connectorCases[] = {
    {"Connector", [](QObject* p) { return new Connector(p); }},
    {"AbstractSystemConnector", [](QObject* p) { return new AbstractSystemConnector(p); }},
    {"SystemConnector", [](QObject* p) { return new SystemConnector(p); }},
    {"AbstractServiceConnector", [](QObject* p) { return new AbstractServiceConnector(p); }},
    {"ServiceConnector", [](QObject* p) { return new ServiceConnector(p); }},
    {"AbstractExecutiveConnector", [](QObject* p) { return new AbstractExecutiveConnector(p); }},
    {"ExecutiveConnector", [](QObject* p) { return new ExecutiveConnector(p); }},
    {"AbstractSystemRouter", [](QObject* p) { return new AbstractSystemRouter(p); }},
    {"SystemRouter", [](QObject* p) { return new SystemRouter(p); }},
    {"AbstractServiceRouter", [](QObject* p) { return new AbstractServiceRouter(p); }},
};

} // namespace

TEST(Connector, EveryConnectorReemitsWhatItReceivesUnchanged)
{
    for (const ConnectorCase& testCase : connectorCases) {
        SCOPED_TRACE(testCase.name);
        // Owns the connector through the parent link. Declared first, it is destroyed last in each
        // round, after the recorder and the log.
        QObject owner;
        Connector* connector = testCase.make(&owner);
        EXPECT_STREQ(connector->metaObject()->className(), testCase.name);
        BusLog log;
        BusRecorder recorder("listener", log);
        recorder.listenTo(connector);

        // The explicit length keeps the bytes after the embedded NUL: 3 + 1 + 4 = 8. Without it
        // the string would end at "pay", and a connector that cuts payloads at a NUL would go
        // undetected.
        const std::string payload("pay\0load", 8);
        connector->receiveEvent(-32, -8, payload);
        // The four codes all differ, so swapping any two of them on the way through would show in
        // the log.
        connector->receiveReply(7, -35, payload, 3, 5, std::string("reply"));
        connector->receiveRequest(-26, -36, payload);

        // Comparing the whole sequence also catches a signal emitted twice, out of order or as
        // another kind. The connections are direct within this thread, so the log is complete
        // without running an event loop.
        EXPECT_EQ(log.entries,
            (std::vector<BusEntry> {
                BusEntry::heardEvent("listener", -32, -8, payload),
                BusEntry::heardReply("listener", 7, -35, payload, 3, 5, "reply"),
                BusEntry::heardRequest("listener", -26, -36, payload),
            }));
    }
}

TEST(Component, SignalsCarryTheBusDefaults)
{
    Component component(nullptr);
    BusLog log;
    BusRecorder recorder("listener", log);
    recorder.listenTo(&component);

    // Just the major code is given; default arguments in the signal declarations supply the rest,
    // as the slots always take the full list. The expected entries pin those defaults: minor code
    // 1, empty strings and the error pair (0, 0).
    emit component.deliverEvent(-3);
    emit component.deliverReply(37);
    emit component.deliverRequest(-29);

    EXPECT_EQ(log.entries,
        (std::vector<BusEntry> {
            BusEntry::heardEvent("listener", -3, 1, ""),
            BusEntry::heardReply("listener", 37, 1, "", 0, 0, ""),
            BusEntry::heardRequest("listener", -29, 1, ""),
        }));
}

TEST(Component, ReceivingPassesNothingOn)
{
    Component component(nullptr);
    BusLog log;
    BusRecorder recorder("listener", log);
    recorder.listenTo(&component);

    // The recorder listens to the deliver signals, not to these receive calls, so an entry could
    // appear just if the component re-emitted something. That is where a plain component differs
    // from the connectors above.
    component.receiveEvent(-1, 1, "");
    component.receiveReply(7, 1, "x", 0, 0, "y");
    component.receiveRequest(37, 1, "z");

    EXPECT_TRUE(log.entries.empty());
}
