// Which requests and replies the service router audits, under which audit code, and that it
// passes everything else on unchanged.

#include "client/component/servicerouter.h"

#include "busrecorder.h"

#include "support/logcapture.h"
#include "support/server/clientsession.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Audit codes by local request code.
const std::map<int, int> requestAudits = {
    {-12, -6},
    {-13, -7},
    {-14, -18},
    {-15, -19},
    {-16, -20},
    {-17, -21},
    {-18, -33},
    {-19, -34},
    {-20, -35},
    {-21, -36},
};

// Audit codes by server operation code.
const std::map<int, int> replyAudits = {
    {3, -2},
    {4, -45},
    {7, -8},
    {10, -11},
    {13, -14},
    {15, -15},
    {16, -16},
    {21, -23},
    {22, -22},
    {24, -25},
    {25, -24},
    {28, -28},
    {30, -29},
    {31, -30},
    {37, -37},
    {40, -39},
    {46, -43},
    {50, -44},
    {53, -48},
    {56, -52},
    {61, -60},
};

// The router's output is heard by a recorder that writes it into m_log under the name "executive".
// The order of the members counts: the recorder is handed the log, so the log is constructed
// before it and destroyed after it.
class ServiceRouterAudit : public ::testing::Test
{
protected:
    ServiceRouterAudit()
        : m_router(nullptr)
        , m_recorder("executive", m_log)
    {
        // Nobody logged on: the audit mask records nothing, so every text is empty.
        talvessa::test::resetClientSession();
        m_recorder.listenTo(&m_router);
    }

    ServiceRouter m_router;
    BusLog m_log;
    BusRecorder m_recorder;
};

} // namespace

TEST_F(ServiceRouterAudit, ConsumesTheLocalAuditRequestsAndPassesTheRest)
{
    talvessa::test::LogCapture capture;
    // The range spans the keys of both tables, -21 to -12 and 3 to 61, and codes outside them. So
    // -12 must become the event (-32, -6, ""), while -11 and 12 must arrive as the requests they
    // were.
    for (int code = -70; code <= 70; ++code) {
        SCOPED_TRACE(code);
        m_log.entries.clear();

        m_router.receiveRequest(code, -7, "payload");

        const auto audit = requestAudits.find(code);
        // Comparing the whole log also proves that an audited request was consumed: had it been
        // passed on beside its event, there would be two entries.
        if (audit != requestAudits.end())
            EXPECT_EQ(m_log.entries,
                std::vector<BusEntry> {BusEntry::heardEvent("executive", -32, audit->second, "")});
        else
            EXPECT_EQ(m_log.entries,
                std::vector<BusEntry> {BusEntry::heardRequest("executive", code, -7, "payload")});
    }
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(ServiceRouterAudit, AnnouncesTheAuditOfTheAuditedRepliesBeforePassingEveryReplyOn)
{
    talvessa::test::LogCapture capture;
    for (int code = -70; code <= 70; ++code) {
        // The same entries are expected for zero and for non-zero error codes, so the audit may
        // not depend on how the request ended.
        for (const auto& [majorErcode, minorErcode] : {std::pair {0, 0}, std::pair {-1, 1}}) {
            SCOPED_TRACE(testing::Message() << code << " with " << majorErcode << ", " << minorErcode);
            m_log.entries.clear();

            m_router.receiveReply(code, -7, "request", majorErcode, minorErcode, "reply");

            std::vector<BusEntry> expected;
            const auto audit = replyAudits.find(code);
            // Comparing vectors checks the order too, so the event goes in first: code 3 must give
            // the event (-32, -2, "") and then the reply, code 5 the reply alone.
            if (audit != replyAudits.end())
                expected.push_back(BusEntry::heardEvent("executive", -32, audit->second, ""));
            expected.push_back(
                BusEntry::heardReply("executive", code, -7, "request", majorErcode, minorErcode, "reply"));
            EXPECT_EQ(m_log.entries, expected);
        }
    }
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(ServiceRouterAudit, PassesEventsOnUnchanged)
{
    m_router.receiveEvent(-3, 1, "");
    m_router.receiveEvent(-47, 2, "x");
    EXPECT_EQ(m_log.entries,
        (std::vector<BusEntry> {
            BusEntry::heardEvent("executive", -3, 1, ""), BusEntry::heardEvent("executive", -47, 2, "x")}));
}
