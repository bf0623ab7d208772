/*
 * Compares whole records, character for character, with the text expected of a few events. Each
 * test picks an audit mask, builds an event, reads the class counter and then calls the event, so
 * that the process-dependent parts (counter, host, process id) can be put into the expected line.
 * Since the pairs stand in alphabetical order of their keys, the fixture keeps the shared ones in
 * two pieces, and each test sets its own keys around and between them.
 */
#include "auditfixture.h"

#include "gui/log/authenticateuserlogevent.h"
#include "gui/log/local/copydocumenttoclipboardlogevent.h"
#include "gui/log/operations/deletedocumentlogevent.h"
#include "gui/log/operations/selectdocumentlogevent.h"

#include "deletedocumentrequest3.pb.h"
#include "logeventcopydocumenttoclipboardrequest3.pb.h"
#include "selectdocumentreply3.pb.h"

#include <ace/Log_Priority.h>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace audit::test;

namespace {

// Exact records of a few representative events, with the process's own id and host name.
class CefLineTest : public AuditTest
{
protected:
    // The base SetUp comes first, as it installs the identity, connection values and user that the
    // expected lines name.
    void SetUp() override
    {
        AuditTest::SetUp();
        char host[256] = {};
        // One byte less than the buffer is offered, so the zero-filled array stays terminated even
        // if the host name is cut short.
        ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
        m_common = "dpt=4433 dst=127.0.0.1 externalId=77";
        m_process = std::string("shost=") + host + " spid=" + std::to_string(getpid()) + " suser=auditor";
    }

    // The connection keys, which sort before "msg", "out" and "outcome"; m_process holds those
    // that sort after "reason".
    std::string m_common;
    std::string m_process;
    // As a member it is set before SetUp runs and restored when the test object is destroyed,
    // after TearDown.
    EnvironmentScope m_user {"USER", std::string("auditor")};
};

} // namespace

TEST_F(CefLineTest, DeleteWithEqualsBackslashAndLineFeedInTheName)
{
    setMask(recordBit(5) | detailBit(5));
    const std::string request = serialized<qelt::data::DeleteDocumentRequest>([](auto& r) {
        r.set_document_id(42);
        // The name holds each character that needs escaping, and its tail looks like a pair of its
        // own. Unescaped, "suser=root" would read as a second user key; the expected value has
        // "\=", "\\" and a backslash with "n" in place of the line feed.
        r.set_document_name("Q3 = plan\\draft\nsuser=root");
    });
    const std::string reply;
    DeleteDocumentLogEvent event(7, 1, request, 0, 0, reply);
    // Read after construction and before the call: the expected line relies on the constructor
    // having counted this event already.
    const std::string cnt = std::to_string(DeleteDocumentLogEvent::getSuccessOutcomeCnt());

    const std::string line = event();
    EXPECT_EQ(line,
        "CEF:0|Talvessa|TalvessaClient|1.0.0|7|delete document|5|cn1=42 cn1Label=documentId cnt=" + cnt
            + " cs1=Q3 \\= plan\\\\draft\\nsuser\\=root cs1Label=documentName " + m_common
            + " outcome=success " + m_process);
    EXPECT_EQ(aceLines(LM_WARNING), QStringList {QString::fromStdString(line)});
}

TEST_F(CefLineTest, Logon)
{
    // No detail bit is needed, because the expected record holds no key beyond the shared ones.
    // Neither payload text, "hashes" or "reply", may appear in it.
    setMask(recordBit(4));
    const std::string reply = "reply";
    AuthenticateUserLogEvent event(3, 1, "hashes", 0, 0, reply);
    const std::string cnt = std::to_string(AuthenticateUserLogEvent::getSuccessOutcomeCnt());

    const std::string line = event();
    EXPECT_EQ(line,
        "CEF:0|Talvessa|TalvessaClient|1.0.0|1|authenticate user|4|cnt=" + cnt + " " + m_common
            + " outcome=success " + m_process);
    EXPECT_EQ(aceLines(LM_NOTICE), QStringList {QString::fromStdString(line)});
}

TEST_F(CefLineTest, SelectListingIds)
{
    // The id list is expected with the record bit alone, so it does not count as a detail. The ids
    // keep the order of the reply and are joined to "5, 9, 12".
    setMask(recordBit(1));
    const std::string reply = serialized<qelt::data::SelectDocumentReply>([](auto& r) {
        for (const int id : {5, 9, 12})
            r.add_document()->set_document_id(id);
    });
    SelectDocumentLogEvent event(37, 1, "", 0, 0, reply);
    const std::string cnt = std::to_string(SelectDocumentLogEvent::getSuccessOutcomeCnt());

    const std::string line = event();
    EXPECT_EQ(line,
        "CEF:0|Talvessa|TalvessaClient|1.0.0|41|select document|1|cnt=" + cnt
            + " cs1=5, 9, 12 cs1Label=documentIdList " + m_common + " outcome=success " + m_process);
    EXPECT_EQ(aceLines(LM_NOTICE), QStringList {QString::fromStdString(line)});
}

TEST_F(CefLineTest, FailedDeleteWithErrorText)
{
    setMask(recordBit(5) | detailBit(5));
    const std::string request = serialized<qelt::data::DeleteDocumentRequest>([](auto& r) {
        r.set_document_id(42);
        // The name is present but empty. Even with the detail bit set, the expected record has no
        // cs1 pair for it.
        r.set_document_name("");
    });
    const std::string reply;
    DeleteDocumentLogEvent event(7, 1, request, 8, 0, reply);
    // Error code 8 makes this a failure, so the number comes from the failure counter, and msg and
    // reason join the record around outcome.
    const std::string cnt = std::to_string(DeleteDocumentLogEvent::getFailureOutcomeCnt());

    EXPECT_EQ(event(),
        "CEF:0|Talvessa|TalvessaClient|1.0.0|7|delete document|5|cn1=42 cn1Label=documentId cnt=" + cnt + " "
            + m_common + " msg=Database runtime error message. outcome=failure reason=8 " + m_process);
}

TEST_F(CefLineTest, CopyDocumentWithDetails)
{
    setMask(recordBit(7) | detailBit(7));
    const std::string request = serialized<qelt::data::LogEventCopyDocumentToClipboardRequest>([](auto& r) {
        r.mutable_document()->set_document_id(42);
        r.mutable_document()->set_document_name("Plan");
        r.set_size(12);
    });
    // A request event has no reply and so no outcome, and getCnt is its one counter. The size of
    // 12 comes back as "out=12", which sorts between externalId and shost.
    CopyDocumentToClipboardLogEvent event(-12, 1, request);
    const std::string cnt = std::to_string(CopyDocumentToClipboardLogEvent::getCnt());

    EXPECT_EQ(event(),
        "CEF:0|Talvessa|TalvessaClient|1.0.0|4|copy document to clipboard|7|cn1=42 cn1Label=documentId cnt="
            + cnt + " cs1=Plan cs1Label=documentName deviceDirection=1 " + m_common + " out=12 " + m_process);
}
