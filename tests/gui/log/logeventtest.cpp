/*
 * Builds client log events by hand and compares the CEF record that comes back, and the lines that
 * reach the ACE log, with what is expected. ProbeEvent goes straight to the header, extension,
 * gate and writing code, while terminate-session and delete-document events bring reply codes,
 * counters and payloads into play. The audit mask and the registry user decide whether an event is
 * recorded and with how much detail; the session id and server name feed the connection keys. That
 * state is shared, so a test sets it before building its event.
 */
#include "auditfixture.h"

#include "gui/log/cef.h"
#include "gui/log/clientlogevent.h"
#include "gui/log/operations/deletedocumentlogevent.h"
#include "gui/log/terminateusersessionlogevent.h"

#include "core/lib/registry.h"
#include "network/messagedispatcher.h"

#include "user3.pb.h"

#include <ace/Log_Priority.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <unistd.h>

using audit::test::AuditTest;
using audit::test::CefRecord;
using audit::test::detailBit;
using audit::test::EnvironmentScope;
using audit::test::parseCef;
using audit::test::recordBit;

namespace {

// An event whose header fields a test chooses.
class ProbeEvent : public ClientLogEvent
{
public:
    // The fields are assigned after the base constructor has run, and the severity is not checked
    // here, so a test can ask for values outside the scale, such as 11.
    ProbeEvent(int classId, cef::Severity severity, const std::string& name = "probe event")
    {
        m_cefDeviceEventClassId = classId;
        m_cefSeverity = severity;
        m_cefName = name;
    }
    void setProduct(const std::string& product) { m_cefDeviceProduct = product; }
};

} // namespace

// A backslash and an equals sign get a backslash in front, line feed and carriage return become \n
// and \r, and the other control characters tested become \x with two upper-case hex digits. A bar
// and UTF-8 bytes stay as they are. The rule works one character at a time: in the two characters
// \= the backslash doubles and the equals sign gets its own, so four characters come out.
TEST(CefExtension, EscapesBackslashEqualsAndControlCharacters)
{
    const struct
    {
        std::string value;
        std::string escaped;
    } cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"a=b\\c", "a\\=b\\\\c"},
        {"\\=", "\\\\\\="},
        {"pipe | stays", "pipe | stays"},
        {"line\nfeed", "line\\nfeed"},
        {"carriage\rreturn", "carriage\\rreturn"},
        {"x\r\n cs1=forged", "x\\r\\n cs1\\=forged"},
        {"Zürich", "Zürich"},
        // A NUL would end the record where the log reads it; no control character passes.
        {std::string("nul\0cut", 7), "nul\\x00cut"},
        {"tab\there", "tab\\x09here"},
        {"\x1b[31mred", "\\x1B[31mred"},
        {"del\x7f", "del\\x7F"},
        {"\x01\x1f", "\\x01\\x1F"},
        // An escaped value can be told from a literal "\x" in a name.
        {"\\x00", "\\\\x00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(cef::extension(c.value), c.escaped);
    }
}

// addKeyValuePair keeps the first value given for a key, so "in" stays 5 after 6 is offered, and
// suser, filled at construction, cannot be replaced. Keys come out in byte order: Z (0x5A) sorts
// before the lower-case letters, and cn1 before cn1Label because it is a prefix of it.
TEST_F(AuditTest, FirstValueOfAKeyWinsAndKeysSortByBytes)
{
    ProbeEvent event(3, 4);
    event.addKeyValuePair("in", 5);
    event.addKeyValuePair("in", 6);
    event.addKeyValuePair("cnt", 2u);
    event.addKeyValuePair("cnt", 9u);
    event.addKeyValuePair("cn1Label", std::string("first"));
    event.addKeyValuePair("cn1Label", std::string("second"));
    event.addKeyValuePair("cn1", -7);
    event.addKeyValuePair("externalId", 1);
    event.addKeyValuePair("Zeta", std::string("upper case first"));
    event.addKeyValuePair("suser", std::string("intruder"));

    const std::string extension = event.extension();
    const std::vector<std::string> order
        = {"Zeta=", "cn1=-7", "cn1Label=first", "cnt=2", "externalId=", "in=5", "shost=", "spid=", "suser="};
    std::size_t position = 0;
    for (const std::string& piece : order) {
        SCOPED_TRACE(piece);
        const std::size_t found = extension.find(piece, position);
        ASSERT_NE(found, std::string::npos) << extension;
        position = found + piece.size();
    }
    EXPECT_EQ(parseCef(extension).extension.at("suser").find("intruder"), std::string::npos);
    EXPECT_TRUE(parseCef(extension).wellFormed) << extension;
}

TEST_F(AuditTest, ConstructionNamesProcessAndHost)
{
    ProbeEvent event(3, 4);
    const CefRecord record = parseCef(event.extension());
    EXPECT_EQ(record.extension.at("spid"), std::to_string(getpid()));
    char host[256] = {};
    // The size passed is one less than the zeroed buffer, so the name ends in a NUL even if it had
    // to be cut.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(record.extension.at("shost"), host);
}

// USER is taken when it is set and not empty, then USERNAME under the same condition; otherwise
// the user is "unknown".
TEST_F(AuditTest, UserComesFromTheEnvironment)
{
    const struct
    {
        const char* name;
        std::optional<std::string> user;
        std::optional<std::string> userName;
        std::string expected;
    } cases[] = {
        {"USER wins", "alice", "bob", "alice"},
        {"empty USER falls back", "", "bob", "bob"},
        {"unset USER falls back", std::nullopt, "bob", "bob"},
        {"empty USER, no USERNAME", "", std::nullopt, "unknown"},
        {"both empty", "", "", "unknown"},
        {"a=b escaped", "a=b", std::nullopt, "a\\=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentScope user("USER", c.user);
        EnvironmentScope userName("USERNAME", c.userName);
        ProbeEvent event(3, 4);
        // parseCef leaves the escapes in the values, so the user a=b is expected with its
        // backslash.
        EXPECT_EQ(parseCef(event.extension()).extension.at("suser"), c.expected);
    }
}

// An event asks the mask two independent questions, each with a bit of its own severity: with the
// detail bit alone, auditEvent() is false and addEventDetails() is true. Severity 4 uses bit 4
// (16) for the record and bit 14 (16384) for details; severity 10 uses bit 10 (1024) and bit 20
// (1048576). Mask 1 opens nothing for severity 1, whose record bit is not bit 0. Severities 0 and
// 11 are refused even with all bits set.
TEST_F(AuditTest, AuditMaskGatesRecordsAndDetailsPerSeverity)
{
    const struct
    {
        const char* name;
        int mask;
        cef::Severity severity;
        bool recorded;
        bool details;
    } cases[] = {
        {"mask 0", 0, 7, false, false},
        {"bit 0 only", 1, 1, false, false},
        {"every bit", -1, 10, true, true},
        {"every bit, severity 1", -1, 1, true, true},
        {"record bit of 7", recordBit(7), 7, true, false},
        {"record and detail bit of 7", recordBit(7) | detailBit(7), 7, true, true},
        {"detail bit without record bit", detailBit(7), 7, false, true},
        {"bit of another severity", recordBit(8) | detailBit(8), 7, false, false},
        {"record bit of 4 is 16", 16, 4, true, false},
        {"detail bit of 4 is 16384", 16 | 16384, 4, true, true},
        {"record bit of 10 is 1024", 1024, 10, true, false},
        {"detail bit of 10 is 1048576", 1024 | 1048576, 10, true, true},
        {"severity 0", -1, 0, false, false},
        {"severity 11", -1, 11, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setMask(c.mask);
        ProbeEvent event(3, c.severity);
        EXPECT_EQ(event.auditEvent(), c.recorded);
        EXPECT_EQ(event.addEventDetails(), c.details);
    }
}

TEST_F(AuditTest, UserWithoutAuditsRecordsNothing)
{
    qelt::data::User withoutDescriptor;
    withoutDescriptor.set_user_id(5);
    qelt::data::User withoutAudits = withoutDescriptor;
    // The descriptor is created in this copy alone. All permission bits are set, so the test fails
    // if permissions are ever read in place of audits.
    withoutAudits.mutable_user_security_descriptor()->set_permissions(-1);
    for (const qelt::data::User& user : {qelt::data::User(), withoutDescriptor, withoutAudits}) {
        SCOPED_TRACE(user.ShortDebugString());
        Registry::instance()->setUser(user);
        ProbeEvent event(3, 4);
        EXPECT_FALSE(event.auditEvent());
        EXPECT_FALSE(event.addEventDetails());
    }
}

TEST_F(AuditTest, EachSeverityIsWrittenAtItsPriority)
{
    // Indexed by severity minus one. The priorities do not rise steadily with the severity: 3 is
    // written as an error, 4 as a notice again, and 9 as a warning between the errors of 8 and 10.
    const ACE_Log_Priority priorities[] = {LM_NOTICE, LM_WARNING, LM_ERROR, LM_NOTICE, LM_WARNING, LM_ERROR,
        LM_WARNING, LM_ERROR, LM_WARNING, LM_ERROR};
    setMask(-1);
    for (int severity = 1; severity <= 10; ++severity) {
        SCOPED_TRACE(severity);
        m_capture.clear();
        ProbeEvent event(3, severity);
        const std::string line = event.logEvent(cef::NoOutcome);
        ASSERT_EQ(aceLines().size(), 1) << aceLines().join('\n').toStdString();
        EXPECT_EQ(aceLines(priorities[severity - 1]), QStringList {QString::fromStdString(line)});
    }
}

TEST_F(AuditTest, HeaderHoldsTheSevenFieldsEachFollowedByABar)
{
    setMask(-1);
    ProbeEvent event(4, 7, "copy document to clipboard");
    EXPECT_EQ(event.header(), "CEF:0|Talvessa|TalvessaClient|1.0.0|4|copy document to clipboard|7|");
    EXPECT_EQ(event.logEvent(cef::NoOutcome), event.header() + event.extension());
}

TEST_F(AuditTest, OutcomeKeyFollowsTheOutcome)
{
    setMask(-1);
    const struct
    {
        cef::Outcome outcome;
        std::optional<std::string> value;
    } cases[] = {{cef::Success, "success"}, {cef::Failure, "failure"}, {cef::NoOutcome, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        ProbeEvent event(3, 4);
        const CefRecord record = parseCef(event.logEvent(c.outcome));
        if (c.value)
            EXPECT_EQ(record.extension.at("outcome"), *c.value);
        else
            EXPECT_EQ(record.extension.count("outcome"), 0u);
    }
}

// An empty product costs the record its header but not its extension: the caller and the log still
// get the keys, and one extra line at LM_ERROR names the condition that failed.
TEST_F(AuditTest, BrokenHeaderIsReportedAndTheExtensionStillWritten)
{
    setMask(-1);
    ProbeEvent event(3, 4);
    event.setProduct("");
    const std::string line = event.logEvent(cef::Success);
    // extension() is read after logEvent(), because the outcome that call adds stays in the event
    // and is part of the line.
    EXPECT_EQ(line, event.extension());
    EXPECT_EQ(line.rfind("CEF:", 0), std::string::npos);

    const QStringList errors = aceLines(LM_ERROR);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains("gui/log/logevent")) << errors.front().toStdString();
    // The condition is compared as text, down to the blank after the exclamation mark, so
    // rewording or reformatting it in the event class breaks this test.
    EXPECT_TRUE(errors.front().endsWith("assertion failed for '! m_cefDeviceProduct.empty()'."));
    EXPECT_EQ(aceLines(LM_NOTICE), QStringList {QString::fromStdString(line)});
}

// logEvent still returns header and extension for such a severity, but the record itself is not
// logged. NullSeverity fails two assertions, its own check and then the gate; 11 passes the first
// and fails only the gate.
TEST_F(AuditTest, SeverityOutsideTheScaleIsReportedAndNotWritten)
{
    setMask(-1);
    const struct
    {
        cef::Severity severity;
        QStringList assertions;
    } cases[] = {
        {cef::NullSeverity, {"cef::NullSeverity != m_cefSeverity", "auditEvent()"}},
        {11, {"auditEvent()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.severity);
        m_capture.clear();
        ProbeEvent event(3, c.severity);
        const std::string line = event.logEvent(cef::Success);
        EXPECT_EQ(line, event.header() + event.extension());
        const QStringList written = aceLines();
        ASSERT_EQ(written.size(), c.assertions.size()) << written.join('\n').toStdString();
        for (int i = 0; i < written.size(); ++i)
            EXPECT_TRUE(written[i].endsWith("assertion failed for '" + c.assertions[i] + "'."))
                << written[i].toStdString();
    }
}

TEST_F(AuditTest, ConnectionKeysNameTheServerAndTheSession)
{
    ProbeEvent event(3, 4);
    const CefRecord record = parseCef(event.extension());
    EXPECT_EQ(record.extension.at("dpt"), std::to_string(ServerPort));
    EXPECT_EQ(record.extension.at("dst"), ServerAddress);
    EXPECT_EQ(record.extension.at("externalId"), std::to_string(SessionId));
}

TEST_F(AuditTest, NoSessionBeforeLogon)
{
    for (const int sessionId : {0, -1, INT_MIN}) {
        SCOPED_TRACE(sessionId);
        MessageDispatcher::setSessionId(sessionId);
        ProbeEvent event(3, 4);
        EXPECT_EQ(parseCef(event.extension()).extension.count("externalId"), 0u);
    }
}

// The port goes with the address: when the name gives no address, dpt is dropped along with dst.
// Names under .invalid are reserved and never resolve, so the second case does not depend on the
// network.
TEST_F(AuditTest, ServerThatDoesNotResolveLeavesTheAddressOut)
{
    for (const char* name : {"", "no-such-host.invalid"}) {
        SCOPED_TRACE(name);
        MessageDispatcher::setServerName(name);
        m_capture.clear();
        ProbeEvent event(3, 4);
        const CefRecord record = parseCef(event.extension());
        EXPECT_EQ(record.extension.count("dpt"), 0u);
        EXPECT_EQ(record.extension.count("dst"), 0u);
        EXPECT_TRUE(aceLines().isEmpty()) << aceLines().join('\n').toStdString();
    }
}

// Each code runs twice. With the detail bit the record has reason, outcome and msg; with the
// record bit alone the reason stays and the text goes. Codes without a text of their own, such as
// 3, 5, 93 and -1, give "unknown error".
TEST_F(AuditTest, FailedReplyCarriesReasonAndTheErrorTextWithDetails)
{
    const struct
    {
        int majorErcode;
        const char* text;
    } cases[] = {
        {4, "database execute statement error"},
        {7, "database prepare statement error"},
        {8, "Database runtime error message."},
        {9, "proto parse from string error"},
        {10, "proto serialize to string error"},
        {15, "service bad document id error"},
        {19, "service bad document key id error"},
        {22, "service bad document sys end error"},
        {26, "service bad folder id error"},
        {30, "service bad folder key id error"},
        {35, "service bad group id error"},
        {39, "service bad group key id error"},
        {44, "service bad id error"},
        {46, "service bad message document document id error"},
        {47, "service bad message document message id error"},
        {50, "service bad message folder id error"},
        {51, "service bad message folder name error"},
        {52, "service bad message folder parent id error"},
        {53, "service bad message folder user id error"},
        {54, "service bad message id error"},
        {55, "service bad message subject error"},
        {56, "service bad message time differential error"},
        {58, "service bad message user id error"},
        {59, "service bad message user message id error"},
        {60, "service bad message user user id error"},
        {62, "service bad name error"},
        {63, "service bad password error"},
        {64, "service bad sequence value error"},
        {65, "service bad server time zone error"},
        {66, "service bad session id error"},
        {72, "service bad user group group id error"},
        {73, "service bad user group id error"},
        {74, "service bad user id error"},
        {79, "service cannot allocate message block error"},
        {80, "service decryption authentication error"},
        {81, "service encryption authentication error"},
        {82, "service insert session record error"},
        {84, "service invalid major protocol error"},
        {85, "service invalid minor protocol error"},
        {88, "service no data found error"},
        {90, "service no user found error"},
        {92, "service verify message database error"},
        {3, "unknown error"},
        {5, "unknown error"},
        {93, "unknown error"},
        {-1, "unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.majorErcode);
        setMask(recordBit(4) | detailBit(4));
        CefRecord record = parseCef(TerminateUserSessionLogEvent(4, 1, "", c.majorErcode, 1, "")());
        // Indexing inserts an empty value for a missing key, so absence shows up as a failed
        // comparison and not as an exception.
        EXPECT_EQ(record.extension["reason"], std::to_string(c.majorErcode));
        EXPECT_EQ(record.extension["msg"], c.text);
        EXPECT_EQ(record.extension["outcome"], "failure");

        setMask(recordBit(4));
        record = parseCef(TerminateUserSessionLogEvent(4, 1, "", c.majorErcode, 1, "")());
        EXPECT_EQ(record.extension["reason"], std::to_string(c.majorErcode));
        EXPECT_EQ(record.extension.count("msg"), 0u);
    }
}

TEST_F(AuditTest, MinorErrorCodeDecidesNothing)
{
    setMask(-1);
    const CefRecord record = parseCef(TerminateUserSessionLogEvent(4, 1, "", 0, 5, "")());
    EXPECT_EQ(record.extension.at("outcome"), "success");
    EXPECT_EQ(record.extension.count("reason"), 0u);
    EXPECT_EQ(record.extension.count("msg"), 0u);
}

// cnt is the running number among events of the same class and outcome. Starting from 3 successes
// and 1 failure, the four events report 4, 2, 5 and 3.
TEST_F(AuditTest, SuccessesAndFailuresAreCountedApart)
{
    setMask(-1);
    // The counters belong to the class and outlive a test, so the expectations are relative to
    // what earlier tests left.
    const unsigned int successes = TerminateUserSessionLogEvent::getSuccessOutcomeCnt();
    const unsigned int failures = TerminateUserSessionLogEvent::getFailureOutcomeCnt();
    const struct
    {
        int majorErcode;
        unsigned int cnt;
    } sequence[] = {{0, successes + 1}, {66, failures + 1}, {0, successes + 2}, {-1, failures + 2}};
    for (const auto& step : sequence) {
        SCOPED_TRACE(step.majorErcode);
        const std::string reply;
        TerminateUserSessionLogEvent event(4, 1, "", step.majorErcode, 1, reply);
        EXPECT_EQ(parseCef(event()).extension.at("cnt"), std::to_string(step.cnt));
    }
    EXPECT_EQ(TerminateUserSessionLogEvent::getSuccessOutcomeCnt(), successes + 2);
    EXPECT_EQ(TerminateUserSessionLogEvent::getFailureOutcomeCnt(), failures + 2);
}

TEST_F(AuditTest, ClosedGateReadsNoPayload)
{
    // The detail bit of severity 5 stays set, which shows that it cannot open the gate by itself.
    setMask(-1 & ~recordBit(5));
    const unsigned int failures = DeleteDocumentLogEvent::getFailureOutcomeCnt();
    const std::string reply;
    // The request cannot be parsed, so an event that looked at it would leave a warning. None may
    // appear, because the gate is asked before the payload is touched. The failure is counted all
    // the same.
    DeleteDocumentLogEvent event(7, 1, audit::test::Unparsable, 4, 1, reply);
    EXPECT_EQ(event(), "");
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_TRUE(aceLines().isEmpty());
    EXPECT_EQ(DeleteDocumentLogEvent::getFailureOutcomeCnt(), failures + 1);
}
